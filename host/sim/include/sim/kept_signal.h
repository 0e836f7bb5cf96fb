// An ending signal kept back while a line is written (see sim/whole_writes.h)
// or a lock is waited for (folder_locks.h).
#pragma once

namespace sim::detail {

// While one lives, an ending signal that comes (one whose handler
// sim/ending_signals.h installed) is kept instead of ending the process; a
// system call it interrupts returns (EINTR, or what it did so far). The
// signal kept takes effect when the object goes (within another, when the
// outermost goes). In the thread that the signals come to.
class EndingSignalKept {
public:
    EndingSignalKept();
    ~EndingSignalKept();
    EndingSignalKept(const EndingSignalKept&) = delete;
    EndingSignalKept& operator=(const EndingSignalKept&) = delete;
    bool came() const;
};

}  // namespace sim::detail
