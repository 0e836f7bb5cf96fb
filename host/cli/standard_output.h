// Standard output of every subcommand, checked. What a subcommand prints
// through std::cout is written to file descriptor 1 by a buffer that keeps
// the first write that failed (and the system's reason); the command then
// ends non-zero with a message that says so, instead of exiting 0 with its
// output cut short (a full disk, /dev/full, a closed standard output).
#pragma once

#include <string>

namespace cli {

// Called once, first thing in main: puts the checked buffer under std::cout,
// and opens /dev/null on any of the standard file descriptors 0 to 2 that
// is closed, so that no file the command opens takes its number (the
// checked buffer still reports a closed standard output as such).
void guardStandardOutput();

// Flushes std::cout. Where a write of the command's output (or its final
// flush) failed, prints on stderr, after `who` ("corvan run"), what could
// not be written and why ("corvan run: cannot write the output to standard
// output (/dev/full): No space left on device") and returns the exit code
// for it: `code` where that is already an error, exitUsage otherwise.
// Returns `code` otherwise.
int finishStandardOutput(const std::string& who, int code);

}  // namespace cli
