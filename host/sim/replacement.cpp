// A name taken by a file written under a hidden name (see replacement.h).
#include "replacement.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "capabilities.h"
#include "hostutil/FaultInjection.h"
#include "interrupted_calls.h"
#include "libyx/shown_text.h"
#include "rename_checks.h"
#include "sim/commit_notices.h"
#include "sim/ending_signals.h"
#include "sim/replacing_file.h"

namespace sim::detail {

namespace {

// The file-mode creation mask, read without changing it where the system
// tells it.
mode_t creationMask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A second name for a file cannot be made here (a file system without hard
// links, a link the system's protection refuses, a file with as many links
// as it may have), as opposed to a name that is taken or a real failure.
bool linkImpossible(int error) {
    return error == EPERM || error == EMLINK || error == EXDEV || error == EOPNOTSUPP || error == ENOSYS;
}

bool sameFile(const struct stat& a, dev_t device, ino_t inode) { return a.st_dev == device && a.st_ino == inode; }

// What a name in the folder holds, against one file: that file, another,
// nothing, or what cannot be told (the look failed for a reason of its own:
// EIO, ENOMEM; the reason in `error`).
enum class Holding { it, another, nothing, untold };

Holding holding(int dir, const std::string& name, dev_t device, ino_t inode, int* error = nullptr) {
    struct stat st {};
    if (retryingInterrupted([&] { return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW); }) == 0)
        return sameFile(st, device, inode) ? Holding::it : Holding::another;
    if (errno == ENOENT) return Holding::nothing;
    if (error) *error = errno;
    return Holding::untold;
}

// A clean-up removes only what this process made: the name goes where it
// holds that file still. 0, or the errno of the look or the removal that
// failed (`step`: "looked at", "removed"), the name then staying.
int removeIfHolds(int dir, const std::string& name, dev_t device, ino_t inode, const char** step = nullptr) {
    int error = 0;
    const Holding h = holding(dir, name, device, inode, &error);
    if (step) *step = "looked at";
    if (h == Holding::untold) return error;
    if (h != Holding::it) return 0;
    if (step) *step = "removed";
    if (retryingInterrupted([&] { return ::unlinkat(dir, name.c_str(), 0); }) == 0 || errno == ENOENT) return 0;
    return errno;
}

// A rename or an exchange of names that the file system cannot make with
// renameat2's flags, as opposed to a failure.
bool flagsRefused(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// A second name for a file in its folder, and an exchange of two names
// there, as the system gives them (or as a test makes the system refuse
// them).
int linkName(int dir, const std::string& from, const std::string& to) {
    if (hostutil::faults::injectFailure(hostutil::faults::Service::fileLink)) {
        errno = EPERM;
        return -1;
    }
    return ::linkat(dir, from.c_str(), dir, to.c_str(), 0);
}

int exchangeNames(int dir, const std::string& a, const std::string& b) {
    if (hostutil::faults::injectFailure(hostutil::faults::Service::nameExchange)) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(dir, a.c_str(), dir, b.c_str(), RENAME_EXCHANGE);
}

// Renames `from` to `to` unless a file has that name: 0, or errno (EEXIST:
// one has). Where the file system cannot refuse a taken name itself, the
// name is looked at first.
int renameToFreeName(int dir, const std::string& from, const std::string& to) {
    if (::renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (!flagsRefused(errno)) return errno;
    struct stat st {};
    if (::fstatat(dir, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string hiddenName(const std::string& name, long pid, int k, const char* suffix, std::size_t nameMax) {
    const std::string tail = "." + std::to_string(pid) + "." + std::to_string(k) + suffix;
    std::size_t keep = name.size();
    if (1 + keep + tail.size() > nameMax) keep = nameMax > 1 + tail.size() ? nameMax - 1 - tail.size() : 0;
    // not inside a UTF-8 sequence
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + tail;
}

const char* fileKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

namespace {

// What stands at a name that a temporary is to replace: nothing, or a file
// whose attributes the new file takes where it is a regular file (through a
// symbolic link too). Refuses a folder, a file the process may not write
// (a read-only file stays the user's, even where the folder would let a
// rename replace it), what is neither a regular file nor a symbolic link,
// and a file whose rename the folder would refuse. asNamed: a symbolic link
// is replaced itself, whatever it names, so only the link is checked.
struct Standing {
    bool exists = false;
    bool regular = false;
    struct stat st {};
};

Standing standing(const std::string& path, int dir, const std::string& folderPath, const std::string& name, bool asNamed) {
    Standing s;
    struct stat at {};
    if (::fstatat(dir, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return s;
        throw FileWriteError(path, errno);
    }
    s.exists = true;
    s.st = at;
    if (S_ISLNK(at.st_mode) && asNamed) {
        // What the link names passes on its attributes where it is a regular file.
        struct stat named {};
        s.regular = ::fstatat(dir, name.c_str(), &named, 0) == 0 && S_ISREG(named.st_mode);
        if (s.regular) s.st = named;
        if (const RenameRefusal r = renameRefusal(dir, folderPath, name); r.error != 0)
            throw FileWriteError(path, r.error, r.detail);
        return s;
    }
    if (S_ISLNK(at.st_mode) && ::fstatat(dir, name.c_str(), &s.st, 0) != 0) throw FileWriteError(path, errno);
    const mode_t mode = s.st.st_mode;
    if (S_ISDIR(mode)) throw FileWriteError(path, EISDIR);
    if (!S_ISREG(mode))
        throw FileWriteError::because(path, std::string(fileKind(mode)) +
                                                " stands at this name (only a regular file or a symbolic link is replaced)");
    if (const RenameRefusal r = renameRefusal(dir, folderPath, name); r.error != 0) throw FileWriteError(path, r.error, r.detail);
    if (::faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0) throw FileWriteError(path, errno);
    s.regular = true;
    return s;
}

}  // namespace

Replacement::Replacement(const std::string& path, const std::string& folderPath, const std::string& name, bool asNamed,
                         std::shared_ptr<const TargetNames> taken)
    : path_(path), folderPath_(folderPath), name_(name), asNamed_(asNamed), taken_(std::move(taken)) {
    folder_ = holdFolder(folderPath_);
    if (!folder_) throw FileWriteError(path_, errno);
    folderWasAt_ = folder_->whereNow();
    // The folder's path is checked at the end as the path names it, through
    // its links, where that leads to the folder now.
    checkNamed_ = true;
    checkNamed_ = folderPathChange(*folder_, folderAsNamed(), "").empty();
    const long limit = ::fpathconf(folder_->fd, _PC_NAME_MAX);
    nameMax_ = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    if (name_.size() > nameMax_)
        throw FileWriteError(path_, ENAMETOOLONG,
                             " (a name in this folder has at most " + std::to_string(nameMax_) + " bytes, this one has " +
                                 std::to_string(name_.size()) + ")");
    const Standing s = standing(path_, folder_->fd, folderPath_, name_, asNamed_);
    if (s.regular) kept_ = Attributes{static_cast<mode_t>(s.st.st_mode & 07777), s.st.st_uid, s.st.st_gid};
    if (s.exists) probeKeeping(nameMax_);
    try {
        makeTemporary(nameMax_);
    } catch (...) {
        // A temporary made before the failure (memory that ran out) goes.
        if (fd_ >= 0) ::close(fd_);
        removeOwnNames();
        throw;
    }
}

Replacement::~Replacement() { removeOwnNames(); }

void Replacement::removeOwnNames() noexcept {
    const int dir = folder_->fd;
    const EndingSignalsHeld held;
    if (!temporary_.empty()) {
        forgetTemporary();
        // Only what this file made: a name that another file took meanwhile stays.
        removeIfHolds(dir, temporary_, live_.device, live_.inode);
    }
    // A kept copy of a file that was put back, or never replaced, is a
    // second name of the file at its name; one of a file that could not be
    // put back holds the earlier file, and stays.
    if (!keptName_.empty() && !renamed_) removeIfHolds(dir, keptName_, keptDevice_, keptInode_);
}

std::string Replacement::folderChild(const std::string& name) const {
    return folderPath_ == "." ? name : folderPath_ + (folderPath_.ends_with('/') ? "" : "/") + name;
}

bool Replacement::isTaken(const std::string& name) const {
    return taken_ && taken_->has(folder_->device, folder_->inode, name);
}

// A file that stands at the name must be kept while the files take their
// names, so that it can be put back: by a second name (a hard link), or
// where the system makes none (a file system without links, the protection
// of another user's file, a file with as many links as it may have), by an
// exchange of names. Tried now, with names of its own, and taken back.
void Replacement::probeKeeping(std::size_t nameMax) const {
    const int dir = folder_->fd;
    const long pid = static_cast<long>(::getpid());
    int linkError = 0;
    {
        const EndingSignalsHeld held;
        for (int k = 0; linkError == 0; ++k) {
            const std::string probe = hiddenName(name_, pid, k, ".old", nameMax);
            if (isTaken(probe)) continue;
            if (linkName(dir, name_, probe) == 0) {
                ::unlinkat(dir, probe.c_str(), 0);
                return;
            }
            if (errno == EEXIST) continue;
            if (errno == ENOENT) return;  // gone meanwhile: nothing to keep now
            linkError = errno;
        }
    }
    if (!linkImpossible(linkError)) throw FileWriteError(path_, linkError, " (the file could not be given a second name beside it)");
    // Two empty temporaries of this process's own exchange names, or the
    // system cannot exchange names here.
    const EndingSignalsHeld held;
    std::string names[2];
    int made = 0;
    for (int k = 0; made < 2; ++k) {
        const std::string scratch = hiddenName(name_, pid, k, ".tmp", nameMax);
        if (isTaken(scratch)) continue;
        const int fd = ::openat(dir, scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        ::close(fd);
        names[made++] = scratch;
    }
    const bool exchanges = made == 2 && exchangeNames(dir, names[0], names[1]) == 0;
    for (int i = 0; i < made; ++i) ::unlinkat(dir, names[i].c_str(), 0);
    if (!exchanges)
        throw FileWriteError(path_, linkError,
                             " (the file can be kept neither under a second name nor by an exchange of names in its folder, "
                             "so it could not be put back should another file fail to take its name at the end)");
}

void Replacement::makeTemporary(std::size_t nameMax) {
    // Private from its making: the replaced file's mode where that is narrower.
    const mode_t mode = 0600 & (kept_ ? kept_->mode : 0600);
    newFileMode_ = 0666 & ~creationMask();
    const int dir = folder_->fd;
    struct stat st {};
    for (int k = 0; fd_ < 0; ++k) {
        std::string temp = hiddenName(name_, static_cast<long>(::getpid()), k, ".tmp", nameMax);
        if (isTaken(temp)) continue;
        // Made and remembered with the ending signals held, so that one
        // never leaves it behind.
        const EndingSignalsHeld held;
        fd_ = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno == EEXIST) continue;
        if (fd_ < 0) throw FileWriteError(path_, errno);
        if (::fstat(fd_, &st) != 0) {
            // A file this process cannot know again is not left behind: made
            // a moment ago, exclusively, with the signals held, it goes by
            // its name.
            const int err = errno;
            ::close(fd_);
            fd_ = -1;
            ::unlinkat(dir, temp.c_str(), 0);
            throw FileWriteError(path_, err, " (its temporary " + yx::quoted(folderChild(temp)) + " could not be examined as it was made, and was removed)");
        }
        temporary_ = std::move(temp);
        live_ = LiveTemporary{dir, temporary_.c_str(), st.st_dev, st.st_ino};
        cleanupSlot_ = rememberTemporary(&live_);
    }
    if (kept_) {
        // Only a process that may (CAP_CHOWN) gives a file to another user;
        // a group, the file's owner where it is a member too.
        kept_->giveOwner = kept_->owner != st.st_uid && hasCapability(CAP_CHOWN);
        kept_->giveGroup = kept_->group != st.st_gid && (hasCapability(CAP_CHOWN) || inGroup(kept_->group));
    }
}

int Replacement::giveLastingAttributes(int fd) const {
    if (!kept_) return ::fchmod(fd, newFileMode_) == 0 ? 0 : errno;
    // The mode first, while the temporary is the process's own; then the
    // owner and group it may give. A change of owner or group clears the
    // set-user and set-group bits, which come back only where the file has
    // the owner (group) they belong to and the process may still set them.
    const mode_t setIds = kept_->mode & (S_ISUID | S_ISGID);
    if (::fchmod(fd, kept_->mode & ~setIds) != 0) return errno;
    if (kept_->giveOwner || kept_->giveGroup) {
        const uid_t owner = kept_->giveOwner ? kept_->owner : static_cast<uid_t>(-1);
        const gid_t group = kept_->giveGroup ? kept_->group : static_cast<gid_t>(-1);
        if (::fchown(fd, owner, group) != 0 && errno != EPERM && errno != EINVAL) return errno;
    }
    struct stat st {};
    if (setIds == 0) return 0;
    if (::fstat(fd, &st) != 0) return errno;
    const mode_t keptIds = (st.st_uid == kept_->owner ? setIds & S_ISUID : 0) | (st.st_gid == kept_->group ? setIds & S_ISGID : 0);
    if (keptIds != 0 && ::fchmod(fd, kept_->mode & ~(setIds & ~keptIds)) != 0 && errno != EPERM) return errno;
    return 0;
}

// The commit renames only what it made.
void Replacement::requireOwnTemporary() const {
    int err = 0;
    switch (holding(folder_->fd, temporary_, live_.device, live_.inode, &err)) {
    case Holding::it:
        return;
    case Holding::untold:
        throw FileWriteError(path_, err, " (its temporary " + yx::quoted(folderChild(temporary_)) + " could not be examined)");
    default:
        throw FileWriteError::because(path_, "its temporary " + yx::quoted(folderChild(temporary_)) +
                                                 " was removed or replaced while the file was written");
    }
}

void Replacement::forgetTemporary() {
    detail::forgetTemporary(cleanupSlot_);
    cleanupSlot_ = nullptr;
}

// The folder's path, for its check: as the file's path names it, through
// its links; else as found at the start.
FolderPath Replacement::folderAsNamed() const {
    if (checkNamed_) return FolderPath{path_, !asNamed_, folderPath_, folderWasAt_};
    return FolderPath{folderChild(name_), false, folderPath_, folderWasAt_};
}

// The folder's path leads to the folder that the files take their names in
// (FileWriteError, saying why not: folder_path_check.h).
void Replacement::requireFolderAtPath(const char* when) const {
    if (const std::string why = folderPathChange(*folder_, folderAsNamed(), when); !why.empty())
        throw FileWriteError::because(path_, why);
}

void Replacement::check() const {
    requireFolderAtPath("while the file was written");
    standing(path_, folder_->fd, folderPath_, name_, asNamed_);
    if (::faccessat(folder_->fd, ".", W_OK | X_OK, AT_EACCESS) != 0)
        throw FileWriteError(path_, errno, " (the folder " + yx::quoted(folderPath_) + " may no longer be written)");
    requireOwnTemporary();
}

void Replacement::keep() {
    const int dir = folder_->fd;
    struct stat st {};
    if (::fstatat(dir, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) throw FileWriteError(path_, errno);
        nameAway();  // a new file
        return;
    }
    for (int k = 0;; ++k) {
        std::string kept = hiddenName(name_, static_cast<long>(::getpid()), k, ".old", nameMax_);
        if (isTaken(kept)) continue;
        if (linkName(dir, name_, kept) == 0) {
            keptName_ = std::move(kept);  // (takes no memory: the link is never left unknown)
            keeping_ = Keeping::linked;
            if (const int err = rememberKept(); err != 0) {
                // Made a moment ago with the signals held: it goes by its name.
                ::unlinkat(dir, keptName_.c_str(), 0);
                const std::string shown = folderChild(keptName_);
                keptName_.clear();
                keeping_ = Keeping::nothing;
                throw FileWriteError(path_, err, " (its second name " + yx::quoted(shown) + " could not be examined as it was made, and was removed)");
            }
            return;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) {
            nameAway();  // gone meanwhile: a new file
            return;
        }
        if (!linkImpossible(errno))
            throw FileWriteError(path_, errno, " (the file could not be given a second name beside it)");
        // Kept under the temporary's name by the rename; known as it stands
        // now, where it cannot be looked at then.
        keeping_ = Keeping::exchanged;
        keptDevice_ = st.st_dev;
        keptInode_ = st.st_ino;
        return;
    }
}

void Replacement::rename() {
    const int dir = folder_->fd;
    requireOwnTemporary();
    const bool exchange = keeping_ == Keeping::exchanged;
    if ((exchange ? exchangeNames(dir, temporary_, name_) : ::renameat(dir, temporary_.c_str(), dir, name_.c_str())) != 0)
        throw FileWriteError(path_, errno);
    // From here on nothing takes memory: the rename is known whatever ran out.
    forgetTemporary();
    if (exchange) {
        keptName_ = std::move(temporary_);  // now the earlier file's
        rememberKept();  // else known as keep() found it
    }
    temporary_.clear();
    renamed_ = true;
}

// The hidden name a new file is taken away to where it is put back, chosen
// while memory may still run out without harm.
void Replacement::nameAway() {
    for (awayK_ = 0;; ++awayK_) {
        away_ = hiddenName(name_, static_cast<long>(::getpid()), awayK_, ".tmp", nameMax_);
        if (!isTaken(away_)) return;
    }
}

// The kept earlier file, as its hidden name holds it: 0, or errno where it
// cannot be looked at.
int Replacement::rememberKept() {
    struct stat st {};
    if (retryingInterrupted([&] { return ::fstatat(folder_->fd, keptName_.c_str(), &st, AT_SYMLINK_NOFOLLOW); }) != 0)
        return errno;
    keptDevice_ = st.st_dev;
    keptInode_ = st.st_ino;
    return 0;
}

void Replacement::recheckFolder() const { requireFolderAtPath("while the files took their names"); }

// Only what is still this file's own is taken back: another process may
// have committed a file of its own to the name meanwhile, which stays.
bool Replacement::putBack() {
    if (!renamed_) return true;
    const bool back = keeping_ == Keeping::nothing ? takeAwayNew() : swapBack();
    if (after_ == After::asItWas) renamed_ = false;
    return back;
}

// The kept earlier file and what the name holds exchange names in one step;
// what came out of the name goes where it is this file's new file, and
// takes the name again where it is another's. Where the file system cannot
// exchange names, the earlier file takes the name only where the name held
// the new file when looked at. What cannot be looked at (EIO) stays as it
// is, and the reason is told.
bool Replacement::swapBack() {
    const int dir = folder_->fd;
    after_ = After::isNew;
    int untold = 0;
    switch (holding(dir, keptName_, keptDevice_, keptInode_, &untold)) {
    case Holding::it:
        break;
    case Holding::untold:
        putBackError_ = untold;
        return false;
    default:
        return false;  // its kept copy replaced or removed
    }
    if (exchangeNames(dir, keptName_, name_) != 0) {
        const int err = errno;
        int moved = err;
        if (err == ENOENT) {  // the new file was taken away meanwhile
            moved = renameToFreeName(dir, keptName_, name_);
        } else if (flagsRefused(err)) {
            const Holding at = holding(dir, name_, live_.device, live_.inode, &untold);
            if (at == Holding::another)
                moved = EEXIST;
            else if (at == Holding::untold)
                moved = untold;
            else
                moved = ::renameat(dir, keptName_.c_str(), dir, name_.c_str()) == 0 ? 0 : errno;
        }
        if (moved == EEXIST) after_ = After::another;
        if (moved != 0) {
            putBackError_ = moved;
            return false;
        }
        keptName_.clear();
        after_ = After::asItWas;
        return true;
    }
    const Holding out = holding(dir, keptName_, live_.device, live_.inode, &untold);
    if (out == Holding::it) {
        ::unlinkat(dir, keptName_.c_str(), 0);
        keptName_.clear();
        after_ = After::asItWas;
        return true;
    }
    // Another process's file came out, or one that cannot be told: it takes
    // the name again.
    if (exchangeNames(dir, keptName_, name_) != 0) {
        aside_ = folderChild(keptName_);  // the name holds the earlier file, the other file stays hidden
        keptName_.clear();
        after_ = After::asItWas;
        return false;
    }
    if (out == Holding::untold) {
        putBackError_ = untold;
        return false;
    }
    after_ = After::another;
    if (holding(dir, keptName_, keptDevice_, keptInode_) == Holding::another) {
        // A third process's file took the name between the two exchanges
        // (which removed the earlier file): the later file has the name.
        exchangeNames(dir, keptName_, name_);
        aside_ = folderChild(keptName_);
        keptName_.clear();
    }
    return false;
}

// Nothing stood at the name: what holds it is taken away to a hidden name
// in one step, and removed where it is this file's new file; another
// process's file takes the name again. Where the file system cannot refuse
// a taken name, the new file is removed where the name held it when looked
// at.
bool Replacement::takeAwayNew() {
    const int dir = folder_->fd;
    after_ = After::isNew;
    for (int k = awayK_;; ++k) {
        // The name chosen before the renames takes no memory; another is
        // made only where a file took that one meanwhile.
        const std::string away = k == awayK_ && !away_.empty() ? std::move(away_)
                                                               : hiddenName(name_, static_cast<long>(::getpid()), k, ".tmp", nameMax_);
        if (isTaken(away)) continue;
        if (::renameat2(dir, name_.c_str(), dir, away.c_str(), RENAME_NOREPLACE) != 0) {
            const int err = errno;
            if (err == EEXIST) continue;
            if (err == ENOENT) break;  // gone meanwhile
            if (!flagsRefused(err)) {
                putBackError_ = err;
                return false;
            }
            int untold = 0;
            const Holding at = holding(dir, name_, live_.device, live_.inode, &untold);
            if (at == Holding::another) {
                after_ = After::another;
                return false;
            }
            if (at == Holding::untold) {
                putBackError_ = untold;
                return false;
            }
            if (::unlinkat(dir, name_.c_str(), 0) != 0 && errno != ENOENT) {
                putBackError_ = errno;
                return false;
            }
            break;
        }
        int untold = 0;
        const Holding out = holding(dir, away, live_.device, live_.inode, &untold);
        if (out == Holding::it) {
            ::unlinkat(dir, away.c_str(), 0);
            break;
        }
        // Another process's file, or one that cannot be told: back to the
        // name, unless a third took it.
        const int err = renameToFreeName(dir, away, name_);
        if (err != 0) aside_ = folderChild(away);
        if (err == 0 && out == Holding::untold) {
            putBackError_ = untold;
            return false;
        }
        if (err == 0 || err == EEXIST) {
            after_ = After::another;
            return false;
        }
        break;
    }
    after_ = After::asItWas;
    return aside_.empty();
}

std::string Replacement::afterPutBack() const {
    if (!renamed_) return "as it was" + std::string(aside_.empty() ? "" : " (a file another process put at its name "
                                                                           "meanwhile stays as " + yx::quoted(aside_) + ")");
    const std::string kept = keptName_.empty() ? "" : "its earlier file stays as " + yx::quoted(folderChild(keptName_));
    std::string words;
    if (after_ == After::another) {
        words = "another process's file, which took its name meanwhile and stays";
        if (!kept.empty()) words += " (" + kept + ")";
    } else if (putBackError_ == 0) {
        words = "new (its earlier file was kept as " + yx::quoted(folderChild(keptName_)) + ", which another process replaced or removed)";
    } else {
        words = "new (" + (kept.empty() ? "" : kept + ": ") + std::strerror(putBackError_) + ")";
    }
    if (!aside_.empty()) words += " (a file another process put at its name meanwhile stays as " + yx::quoted(aside_) + ")";
    return words;
}

void Replacement::dropKept() {
    if (keptName_.empty()) return;
    const char* step = "";
    if (const int error = removeIfHolds(folder_->fd, keptName_, keptDevice_, keptInode_, &step); error != 0) {
        const bool inFolder = folderPath_ != ".";
        sayCommitNotice({"warning: the earlier text of '", shownPiece(path_), "' stays as '",
                         shownPiece(inFolder ? folderPath_ : ""), inFolder && !folderPath_.ends_with('/') ? "/" : "",
                         shownPiece(keptName_), "', which could not be ", step, ": ", std::strerror(error)});
    }
    keptName_.clear();
}

}  // namespace sim::detail
