// The temporaries that an ending signal removes (see sim/ending_signals.h).
#pragma once

#include <signal.h>

#include <atomic>

namespace sim::detail {

// The ending signals, as a set.
const sigset_t& endingSignals();

// Gives the ending signals left at their default action the handler that
// removes the temporaries, and ignores SIGXFSZ where it is at its default;
// once per process.
void cleanUpOnEndingSignals();

// Puts the path of a live temporary where the handler finds it (the path
// must live until it is forgotten). Null where every slot is taken: the
// file is then left behind by a signal. Call with the ending signals held,
// so that no signal comes between the file's making and this.
std::atomic<const char*>* rememberTemporary(const char* path);
void forgetTemporary(std::atomic<const char*>* slot);

}  // namespace sim::detail
