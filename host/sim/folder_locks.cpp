// Folders locked while files are committed in them (see folder_locks.h).
#include "folder_locks.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "interrupted_calls.h"
#include "sim/commit_notices.h"
#include "sim/ending_signals.h"
#include "sim/kept_signal.h"
#include "temporary_cleanup.h"

namespace sim::detail {

namespace {

// The newest locks this process holds (each names the ones before it);
// taken and let go by the one thread that commits.
FolderLocks* newestLocks = nullptr;

// ---- A thread that waits in flock ----------------------------------------------
// The wait itself is a blocking flock, so that the system grants the lock
// in turn and shows the process waiting (in /proc/locks). It is made in a
// thread of its own, which no signal reaches, while the committing thread
// waits for its end or for an ending signal (ppoll lets those through
// alone, so none comes between a look and the wait).

// What the thread needs, its own: a descriptor of the locked file (the
// lock is the open file's, so it holds the lock for the other descriptor
// too) and one of the event it tells its end by (a count of 1 + the
// errno of a lock refused, 1 where it has the lock). It closes both, so
// that it may go on waiting, harmlessly, once the committing thread no
// longer waits for it (the process then ends).
struct WaitingThread {
    int lockFd;
    int doneFd;
};

void* waitInFlock(void* arg) {
    const WaitingThread t = *static_cast<WaitingThread*>(arg);
    delete static_cast<WaitingThread*>(arg);
    int refused = 0;
    if (retryingInterrupted([&] { return ::flock(t.lockFd, LOCK_EX); }) != 0) refused = errno;
    const std::uint64_t count = 1 + static_cast<std::uint64_t>(refused);
    (void)!::write(t.doneFd, &count, sizeof count);
    ::close(t.lockFd);
    ::close(t.doneFd);
    return nullptr;
}

class LockWaiter {
public:
    // Starts the thread; where it cannot be made (no memory, a limit of
    // threads), none waits, and the lock is to be tried from time to time.
    explicit LockWaiter(int lockFd) {
        done_ = ::eventfd(0, EFD_CLOEXEC);
        if (done_ < 0) return;
        auto* t = new (std::nothrow) WaitingThread{::fcntl(lockFd, F_DUPFD_CLOEXEC, 0), ::fcntl(done_, F_DUPFD_CLOEXEC, 0)};
        if (t && t->lockFd >= 0 && t->doneFd >= 0 && start(t)) return;
        if (t) {
            if (t->lockFd >= 0) ::close(t->lockFd);
            if (t->doneFd >= 0) ::close(t->doneFd);
            delete t;
        }
        ::close(done_);
        done_ = -1;
    }
    ~LockWaiter() {
        if (done_ >= 0) ::close(done_);
    }
    LockWaiter(const LockWaiter&) = delete;
    LockWaiter& operator=(const LockWaiter&) = delete;

    // Readable once the thread has ended; -1 where none waits.
    int descriptor() const { return done_; }
    // Once it has ended: 0 where it has the lock, else why it has not.
    int refusal() const {
        std::uint64_t count = 0;
        if (retryingInterrupted([&] { return ::read(done_, &count, sizeof count); }) != sizeof count) return errno;
        return static_cast<int>(count - 1);
    }

private:
    // A detached thread, every signal held back in it.
    static bool start(WaitingThread* t) {
        pthread_attr_t attributes;
        if (::pthread_attr_init(&attributes) != 0) return false;
        ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        ::pthread_attr_setstacksize(&attributes, std::size_t{256} << 10);
        sigset_t all, was;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &was);
        pthread_t thread;
        const bool made = ::pthread_create(&thread, &attributes, &waitInFlock, t) == 0;
        ::pthread_sigmask(SIG_SETMASK, &was, nullptr);
        ::pthread_attr_destroy(&attributes);
        return made;
    }

    int done_ = -1;
};

// ---- Who holds the lock ---------------------------------------------------------

// "process 4711 (flock)", the process that holds a flock on the folder as
// /proc/locks shows it (by the folder's device and inode, or where the
// device is shown otherwise, as on btrfs, by its inode alone where one
// process holds such a lock); "another process" where it does not show one.
std::string lockHolder(const HeldFolder& folder) {
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(folder.device), minor(folder.device),
                  static_cast<unsigned long long>(folder.inode));
    const std::string inode = ":" + std::to_string(folder.inode);
    long holder = 0, byInode = 0;
    int byInodeCount = 0;
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        // "N: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE START END"; a waiter's has "->" after N.
        std::istringstream fields(line);
        std::string number, kind, advice, access, at;
        long pid = 0;
        if (!(fields >> number >> kind >> advice >> access >> pid >> at) || kind != "FLOCK") continue;
        if (at == device) holder = pid;
        if (at.size() > inode.size() && at.ends_with(inode)) {
            byInode = pid;
            ++byInodeCount;
        }
    }
    if (holder == 0 && byInodeCount == 1) holder = byInode;
    if (holder <= 0) return "another process";
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(holder) + "/comm"), name);
    return "process " + std::to_string(holder) + (name.empty() ? "" : " (" + name + ")");
}

void tellWaiting(const HeldFolder& folder) {
    const std::string where = folder.whereNow();  // "" for a folder removed meanwhile
    const std::string holder = lockHolder(folder);
    const char* const until =
        " holds: the files take their names once it lets the folder go; an ending signal (Ctrl-C) leaves every file as it was";
    if (where.empty()) sayCommitNotice({"waiting for the lock on a folder removed meanwhile, which ", holder, until});
    else sayCommitNotice({"waiting for the lock on the folder '", shownPiece(where), "', which ", holder, until});
}

// ---- Taking the lock -------------------------------------------------------------

// Waits for the lock on `fd`, the folder's: true once it is held, false
// where the system refuses it. Throws WaitEnded where an ending signal comes
// first (kept, and so taking effect as folder_locks.h says).
bool waitForLock(int fd, const HeldFolder& folder) {
    using Clock = std::chrono::steady_clock;
    const EndingSignalKept kept;
    // Let through only while ppoll waits.
    const EndingSignalsHeld held;
    sigset_t letThrough;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &letThrough);
    for (int s = 1; s < NSIG; ++s)
        if (sigismember(&endingSignals(), s) == 1) sigdelset(&letThrough, s);
    const LockWaiter waiter(fd);
    const bool threaded = waiter.descriptor() >= 0;
    const Clock::time_point noticeAt = Clock::now() + std::chrono::seconds(FolderLocks::kWaitNoticeAfter);
    // An ending signal that came as the lock was had (ppoll ends without
    // it where the descriptor is ready) is let through now: it wins.
    const auto had = [&](bool locked) {
        const struct timespec now {0, 0};
        ::ppoll(nullptr, 0, &now, &letThrough);
        if (kept.came()) throw FolderLocks::WaitEnded();
        return locked;
    };
    bool told = false;
    for (;;) {
        if (kept.came()) throw FolderLocks::WaitEnded();
        // Without the thread, the lock is tried every 20 ms.
        Clock::duration wait = threaded ? Clock::duration::max() : std::chrono::milliseconds(20);
        if (!told) wait = std::min(wait, std::max(noticeAt - Clock::now(), Clock::duration::zero()));
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
        const struct timespec timeout {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        struct pollfd done {waiter.descriptor(), POLLIN, 0};
        const int ready = ::ppoll(&done, threaded ? 1 : 0, wait == Clock::duration::max() ? nullptr : &timeout, &letThrough);
        if (ready > 0) return had(waiter.refusal() == 0);
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0 && !threaded) {
            if (retryingInterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) return had(true);
            if (errno != EWOULDBLOCK) return false;
        }
        if (!told && Clock::now() >= noticeAt) {
            tellWaiting(folder);
            told = true;
        }
    }
}

// The lock on `fd`, the folder's, taken at once or waited for: true once
// held, false where the system refuses it.
bool lockFolder(int fd, const HeldFolder& folder) {
    if (retryingInterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) return true;
    return errno == EWOULDBLOCK && waitForLock(fd, folder);
}

}  // namespace

bool FolderLocks::lockedHere(dev_t device, ino_t inode) {
    for (const FolderLocks* l = newestLocks; l; l = l->older_)
        for (const Lock& k : l->locked_)
            if (k.device == device && k.inode == inode) return true;
    return false;
}

FolderLocks::FolderLocks(std::vector<const HeldFolder*> folders) {
    const auto identity = [](const HeldFolder* f) { return std::pair(f->device, f->inode); };
    std::sort(folders.begin(), folders.end(), [&](const HeldFolder* a, const HeldFolder* b) { return identity(a) < identity(b); });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [&](const HeldFolder* a, const HeldFolder* b) { return identity(a) == identity(b); }),
                  folders.end());
    locked_.reserve(folders.size());  // a lock taken is kept without allocating
    for (const HeldFolder* f : folders) {
        if (lockedHere(f->device, f->inode)) continue;
        // The folder is held by a descriptor that no lock takes (O_PATH).
        const int fd = ::openat(f->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        bool locked = false;
        try {
            locked = lockFolder(fd, *f);
        } catch (...) {
            ::close(fd);
            release();
            throw;
        }
        if (!locked) {
            ::close(fd);
            continue;
        }
        locked_.push_back(Lock{fd, f->device, f->inode});
    }
    older_ = newestLocks;
    newestLocks = this;
}

FolderLocks::~FolderLocks() {
    for (FolderLocks** l = &newestLocks; *l; l = &(*l)->older_)
        if (*l == this) {
            *l = older_;
            break;
        }
    release();
}

void FolderLocks::release() noexcept {
    for (auto k = locked_.rbegin(); k != locked_.rend(); ++k) ::close(k->fd);
    locked_.clear();
}

}  // namespace sim::detail
