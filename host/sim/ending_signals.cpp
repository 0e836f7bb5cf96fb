// Ending signals: held, and the temporaries they remove (see
// sim/ending_signals.h and temporary_cleanup.h).
#include "sim/ending_signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <mutex>

#include "sim/kept_signal.h"
#include "temporary_cleanup.h"

namespace sim {

namespace detail {

namespace {

// A fixed table that a signal handler may read: each slot holds a live
// temporary or null.
constexpr std::size_t kCleanupSlots = 4096;
std::array<std::atomic<const LiveTemporary*>, kCleanupSlots> liveTemporaries{};

sigset_t makeEndingSignals() {
    sigset_t s;
    sigemptyset(&s);
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
                          SIGIO,
#ifdef SIGPWR
                          SIGPWR,
#endif
#ifdef SIGSTKFLT
                          SIGSTKFLT,
#endif
         })
        sigaddset(&s, sig);
    // The real-time signals the C library leaves to programs end a process too.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&s, sig);
    return s;
}

// The handler's action, and the signal it keeps while a line is written
// (kept_signal.h).
struct sigaction cleanupAction {};
volatile sig_atomic_t keepingSignal = 0;
volatile sig_atomic_t keptSignal = 0;

void removeTemporaries() {
    for (auto& slot : liveTemporaries)
        if (const LiveTemporary* t = slot.load()) {
            struct stat st {};
            if (::fstatat(t->folder, t->name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == t->device && st.st_ino == t->inode)
                ::unlinkat(t->folder, t->name, 0);
        }
}

// Removes the temporaries, then lets the signal end the process. The
// action was reset to the default as the handler began, and the signal is
// held while it runs: raised again and let through, it ends the process now.
// While a line is written, keeps the signal instead, and the handler.
extern "C" void removeTemporariesAndEnd(int sig) {
    if (keepingSignal != 0) {
        keptSignal = sig;
        ::sigaction(sig, &cleanupAction, nullptr);
        return;
    }
    removeTemporaries();
    ::raise(sig);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Still running: the default action does not end this process (process
    // 1 of a PID namespace ignores it).
    ::_exit(128 + sig);
}

}  // namespace

const sigset_t& endingSignals() {
    static const sigset_t s = makeEndingSignals();
    return s;
}

void cleanUpOnEndingSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int s = 1; s < NSIG; ++s) {
            if (sigismember(&endingSignals(), s) != 1) continue;
            struct sigaction current {};
            // An ignored or handled signal stays as it is.
            if (::sigaction(s, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
                current.sa_handler != SIG_DFL)
                continue;
            cleanupAction.sa_handler = &removeTemporariesAndEnd;
            cleanupAction.sa_mask = endingSignals();
            cleanupAction.sa_flags = SA_RESETHAND;
            ::sigaction(s, &cleanupAction, nullptr);
        }
        struct sigaction fileSize {};
        if (::sigaction(SIGXFSZ, nullptr, &fileSize) == 0 && (fileSize.sa_flags & SA_SIGINFO) == 0 &&
            fileSize.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
    });
}

std::atomic<const LiveTemporary*>* rememberTemporary(const LiveTemporary* temporary) {
    for (auto& slot : liveTemporaries) {
        const LiveTemporary* empty = nullptr;
        if (slot.compare_exchange_strong(empty, temporary)) return &slot;
    }
    return nullptr;
}

void forgetTemporary(std::atomic<const LiveTemporary*>* slot) {
    if (slot) slot->store(nullptr);
}

EndingSignalKept::EndingSignalKept() {
    keptSignal = 0;
    keepingSignal = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

EndingSignalKept::~EndingSignalKept() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    keepingSignal = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (const int sig = keptSignal; sig != 0) {
        keptSignal = 0;
        ::raise(sig);  // the handler, no longer keeping it, ends the process
    }
}

bool EndingSignalKept::came() const { return keptSignal != 0; }

}  // namespace detail

void handleEndingSignals() { detail::cleanUpOnEndingSignals(); }

void removeTemporariesAndExit(int code) {
    detail::removeTemporaries();
    ::_exit(code);
}

EndingSignalsHeld::EndingSignalsHeld() {
    held_ = ::pthread_sigmask(SIG_BLOCK, &detail::endingSignals(), &previous_) == 0;
}

EndingSignalsHeld::~EndingSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace sim
