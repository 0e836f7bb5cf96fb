// Ending signals: held, and the temporaries they remove (see
// sim/ending_signals.h and temporary_cleanup.h).
#include "sim/ending_signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

#include "sim/kept_signal.h"
#include "temporary_cleanup.h"

namespace sim {

namespace detail {

namespace {

// The live temporaries, in a table that a signal handler may read: chunks
// of slots, each slot a live temporary or null. A chunk is made when every
// slot is taken and kept from then on; the handler sees it once its
// pointer is stored. As many slots as a process may hold files open.
constexpr std::size_t kChunkSlots = 4096;
constexpr std::size_t kChunks = 1024;
using SlotChunk = std::array<std::atomic<const LiveTemporary*>, kChunkSlots>;
std::array<std::atomic<SlotChunk*>, kChunks> slotChunks{};
std::mutex chunkMaking;
std::atomic<std::size_t> chunksMade{0};
// Where the search for a free slot begins (one past the slot last taken),
// and how many slots are taken: a new slot is found without going over the
// ones taken before it.
std::atomic<std::size_t> nextSlot{0};
std::atomic<std::size_t> slotsTaken{0};

std::atomic<const LiveTemporary*>& slotAt(std::size_t k) { return (*slotChunks[k / kChunkSlots].load())[k % kChunkSlots]; }

// A free slot of the chunks made, given the temporary; null where none is.
std::atomic<const LiveTemporary*>* takeFreeSlot(const LiveTemporary* temporary) {
    const std::size_t slots = chunksMade.load() * kChunkSlots;
    if (slotsTaken.load() >= slots) return nullptr;
    const std::size_t from = nextSlot.load();
    for (std::size_t i = 0; i < slots; ++i) {
        const std::size_t k = (from + i) % slots;
        const LiveTemporary* empty = nullptr;
        if (slotAt(k).compare_exchange_strong(empty, temporary)) {
            nextSlot.store(k + 1);
            slotsTaken.fetch_add(1);
            return &slotAt(k);
        }
    }
    return nullptr;
}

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
// or a lock waited for (sim/kept_signal.h): keepingSignal counts the
// EndingSignalKept alive.
struct sigaction cleanupAction {};
volatile sig_atomic_t keepingSignal = 0;
volatile sig_atomic_t keptSignal = 0;

void removeTemporaries() {
    for (const auto& chunk : slotChunks) {
        const SlotChunk* slots = chunk.load();
        if (!slots) break;
        for (const auto& slot : *slots)
            if (const LiveTemporary* t = slot.load()) {
                struct stat st {};
                if (::fstatat(t->folder, t->name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == t->device &&
                    st.st_ino == t->inode)
                    ::unlinkat(t->folder, t->name, 0);
            }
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
    if (auto* slot = takeFreeSlot(temporary)) return slot;
    const std::lock_guard lock(chunkMaking);
    if (auto* slot = takeFreeSlot(temporary)) return slot;  // freed or made meanwhile
    const std::size_t made = chunksMade.load();
    if (made == kChunks) return nullptr;
    auto* chunk = new (std::nothrow) SlotChunk{};
    if (!chunk) return nullptr;
    (*chunk)[0].store(temporary);
    slotChunks[made].store(chunk);
    chunksMade.store(made + 1);
    nextSlot.store(made * kChunkSlots + 1);
    slotsTaken.fetch_add(1);
    return &(*chunk)[0];
}

void forgetTemporary(std::atomic<const LiveTemporary*>* slot) {
    if (!slot) return;
    slot->store(nullptr);
    slotsTaken.fetch_sub(1);
}

EndingSignalKept::EndingSignalKept() {
    if (keepingSignal == 0) keptSignal = 0;
    keepingSignal = keepingSignal + 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

EndingSignalKept::~EndingSignalKept() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    keepingSignal = keepingSignal - 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (keepingSignal != 0) return;  // the outer one keeps it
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
