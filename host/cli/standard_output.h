// The standard streams of every subcommand. What a subcommand prints
// through std::cout is written to file descriptor 1 by a buffer that keeps
// the first write that failed (and the system's reason); the command then
// ends non-zero with a message that says so, instead of exiting 0 with its
// output cut short (a full disk, /dev/full, a closed standard output).
// std::cerr and std::clog write to descriptor 2, what they hold going out
// when flushed or when their block is full: a message is put whole (in one
// call, or after makeRoomOnStandardError) and so goes out in one write
// (another process sharing the stream, or a signal, never splits it).
// Every write of either ends at a line's end, a line longer than their
// 64 KiB going out in parts with an ending signal kept until it is whole. Both wait while the descriptor takes nothing (a pipe
// that the process that started corvan left non-blocking, and a slow
// reader); only a real error fails.
#pragma once

#include <cstddef>
#include <string>

namespace cli {

// Called once, first thing in main: opens /dev/null on any of the standard
// file descriptors 0 to 2 that is closed, so that no file the command opens
// takes its number (sim/standard_descriptors.h: a path that names one
// still names a closed descriptor, and the checked buffer reports a closed
// standard output as such), and puts the buffers under std::cout, std::cerr
// and std::clog. Takes no memory from the heap.
void guardStandardOutput();

// Flushes std::cout. Where a write of the command's output (or its final
// flush) failed, prints on stderr, after `who` ("corvan run"), what could
// not be written and why ("corvan run: cannot write the output to standard
// output (/dev/full): No space left on device") and returns the exit code
// for it: `code` where that is already an error, exitUsage otherwise.
// Returns `code` otherwise.
int finishStandardOutput(const std::string& who, int code);

// For a command that fails part way: what it printed ends with its last
// whole line.
void dropUnfinishedOutputLine();

// A message of `bytes` that comes next on standard error, put in pieces,
// goes out in one write: where it does not fit what is left of the
// buffer's block, what the block holds is written out first. (A message
// put in one call gets the same by itself; one longer than the block goes
// out in parts.)
void makeRoomOnStandardError(std::size_t bytes);

}  // namespace cli
