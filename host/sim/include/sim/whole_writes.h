// Writing to a file descriptor whatever stands behind it: a file, a pipe, a
// terminal, or a stream that the process that started this one left
// non-blocking (O_NONBLOCK belongs to the open file, so it is shared by
// every descriptor of it: a shell's, a log collector's, this process's).
#pragma once

#include <cstddef>

namespace sim {

// Writes the n bytes at data to fd, every one: a write cut short goes on
// with the rest, a write a signal interrupted is made again, and a write
// that would block waits (poll) until the descriptor takes more. Returns 0,
// or the error of a write that failed (EIO for a write that took nothing).
int writeAll(int fd, const char* data, std::size_t n);

// As writeAll, for lines that end with the text (one or more, each whole):
// an ending signal (sim/ending_signals.h) that comes once the call has
// begun takes effect when it returns, so that no part of a line is left
// unwritten; one that comes while the descriptor takes no byte of them
// yet (a pipe or FIFO that is full) takes effect at once, with none of
// them written.
int writeWholeLines(int fd, const char* data, std::size_t n);

namespace detail {
class EndingSignalKept;
}

// As writeAll, under an ending signal kept by the caller (the first part of
// a line written in parts): where one came before any byte was written,
// writes nothing and returns EINTR.
int writeUnlessEnding(int fd, const char* data, std::size_t n, const detail::EndingSignalKept& kept);

}  // namespace sim
