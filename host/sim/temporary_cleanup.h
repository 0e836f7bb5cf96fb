// The temporaries that an ending signal removes (see sim/ending_signals.h).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <atomic>

namespace sim::detail {

// The ending signals, as a set.
const sigset_t& endingSignals();

// Gives the ending signals left at their default action the handler that
// removes the temporaries, and ignores SIGXFSZ where it is at its default;
// once per process.
void cleanUpOnEndingSignals();

// A live temporary: its name in the folder that the descriptor holds open
// (so that it is found wherever the folder is moved), and the file it is
// (so that a file another process put at the name stays).
struct LiveTemporary {
    int folder;
    const char* name;
    dev_t device;
    ino_t inode;
};

// Puts a live temporary where the handler finds it (it must live until it
// is forgotten), as many as are live at once. Null only where no memory is
// left for more slots, or more than four million are live: the file is
// then left behind by a signal. Call with the ending signals held, so that no signal
// comes between the file's making and this.
std::atomic<const LiveTemporary*>* rememberTemporary(const LiveTemporary* temporary);
void forgetTemporary(std::atomic<const LiveTemporary*>* slot);

}  // namespace sim::detail
