// The signals that end the process from outside: a hang-up, an interrupt
// (Ctrl-C), a quit (Ctrl-\), a termination, a broken pipe, and every other
// signal whose default action ends a process, except SIGKILL and those that
// report a fault of the program itself (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP, SIGSYS).
//
// From handleEndingSignals() on, and at the latest once the process writes
// a file under a temporary name (sim/replacing_file.h), each of these that
// the process left at its default action removes the temporaries still
// there and then ends the process as it would have; where it cannot
// (process 1 of a PID namespace ignores a signal's default action), the
// process exits with 128 + the signal's number. From then on a file-size
// limit (SIGXFSZ at its default action) is ignored, so that a write beyond
// it fails as a write error instead of ending the process.
#pragma once

#include <signal.h>

namespace sim {

// Gives the ending signals that handling now, once per process: a command
// calls it first thing, so that a signal ends it the same way at every
// moment (process 1 of a PID namespace too, before any file is written).
void handleEndingSignals();

// Removes the temporaries still there (sim/replacing_file.h) and ends the
// process at once with the exit code: for what nothing else can answer (a
// std::terminate handler). Safe in a signal handler.
[[noreturn]] void removeTemporariesAndExit(int code);

// Holds back, in the calling thread, the ending signals for the lifetime of
// the object. One that came meanwhile takes effect when they are released,
// with its usual result.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
    bool held_ = false;
};

}  // namespace sim
