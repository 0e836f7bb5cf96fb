// Files written under a temporary name and renamed into place (see
// sim/replacing_file.h).
#include "sim/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

#include "descriptor_buffer.h"
#include "file_identity.h"
#include "own_stream.h"
#include "rename_checks.h"
#include "sim/standard_descriptors.h"
#include "temporary_cleanup.h"

namespace sim {

FileWriteError::FileWriteError(const std::string& path, int error, const std::string& detail)
    : std::runtime_error("cannot write '" + path + "': " + std::strerror(error) + detail),
      reason_(std::strerror(error) + detail) {}

FileWriteError::FileWriteError(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write '" + path + "': " + reason), reason_(reason) {}

FileWriteError FileWriteError::because(const std::string& path, const std::string& reason) {
    return FileWriteError(path, reason);
}

FileWriteError::~FileWriteError() = default;

std::string FileWriteError::reason() const { return reason_; }

CommitFailure::CommitFailure(std::size_t index, bool renaming, const FileWriteError& e)
    : FileWriteError(e), index_(index), renaming_(renaming) {}

CommitFailure::~CommitFailure() = default;

namespace {

namespace fs = std::filesystem;

// Closes a file descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// ---- Descriptors this process writes files through --------------------------
// So that a path through /dev/fd cannot name another file's temporary.
std::mutex liveDescriptorsLock;
std::vector<int> liveDescriptors;

void addLiveDescriptor(int fd) {
    const std::lock_guard lock(liveDescriptorsLock);
    liveDescriptors.push_back(fd);
}
void dropLiveDescriptor(int fd) {
    const std::lock_guard lock(liveDescriptorsLock);
    liveDescriptors.erase(std::remove(liveDescriptors.begin(), liveDescriptors.end(), fd), liveDescriptors.end());
}
bool isLiveDescriptor(int fd) {
    const std::lock_guard lock(liveDescriptorsLock);
    return std::find(liveDescriptors.begin(), liveDescriptors.end(), fd) != liveDescriptors.end();
}

// ---- Modes -----------------------------------------------------------------------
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

// What a replaced file passes on to the file that takes its name.
struct KeptAttributes {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// Gives an open file the kept owner and group, or the group alone, as far
// as the process may (only root gives a file away); then the kept mode, set
// last as a change of owner may clear the set-id bits. Returns 0 or errno.
int keepAttributes(int fd, const KeptAttributes& kept) {
    const auto mayNot = [] { return errno == EPERM || errno == EINVAL; };
    if (::fchown(fd, kept.owner, kept.group) != 0) {
        if (!mayNot()) return errno;
        if (::fchown(fd, static_cast<uid_t>(-1), kept.group) != 0 && !mayNot()) return errno;
    }
    return ::fchmod(fd, kept.mode) == 0 ? 0 : errno;
}

// ---- What stands at the name -------------------------------------------------------
enum class Kind {
    replacing,  // a temporary that takes the target's name
    inPlace,    // a device or FIFO, written as it is
    ownStream,  // one of the process's open streams, not ours to close
};

// The kind of a file that is no regular file, for a message.
const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

}  // namespace

std::string temporaryName(const std::string& name, long pid, int k, std::size_t nameMax) {
    const std::string tail = "." + std::to_string(pid) + "." + std::to_string(k) + ".tmp";
    std::size_t keep = name.size();
    if (1 + keep + tail.size() > nameMax) keep = nameMax > 1 + tail.size() ? nameMax - 1 - tail.size() : 0;
    // not inside a UTF-8 sequence
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + tail;
}

struct ReplacingFile::Impl {
    std::string path;          // as given, for messages
    Kind kind = Kind::replacing;
    std::string folder, name;  // the target's folder and its name there
    std::string temporary;     // a name in folder; empty once renamed or removed
    std::string temporaryPath; // folder/temporary, for the signal clean-up
    std::optional<KeptAttributes> kept;
    mode_t newFileMode = 0666;
    int fd = -1;
    std::atomic<const char*>* cleanupSlot = nullptr;
    std::unique_ptr<detail::DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> out;

    int openFolder() const {
        const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) throw FileWriteError(path, errno);
        return dir;
    }
    void forgetTemporary() {
        detail::forgetTemporary(cleanupSlot);
        cleanupSlot = nullptr;
        temporary.clear();
    }
    void closeDescriptor() {
        if (fd < 0) return;
        const int was = fd;
        fd = -1;
        if (kind == Kind::ownStream) return;  // not ours
        dropLiveDescriptor(was);
        if (::close(was) != 0) throw FileWriteError(path, errno);
    }

    void useOwnStream(int stream);
    void openInPlace();
    void checkReplacedFile(int dir, bool followLinks);
    void makeTemporary(int dir, std::size_t nameMax);
};

// One of the process's streams: written through its descriptor.
// A standard descriptor that was closed when the process began is not
// open, whatever stands in its place now (sim/standard_descriptors.h).
void ReplacingFile::Impl::useOwnStream(int stream) {
    const std::string name = detail::streamName(stream);
    const int flags = closedAtStart(stream) ? -1 : ::fcntl(stream, F_GETFL);
    if (flags < 0) throw FileWriteError(path, EBADF, " (" + name + " is not open)");
    if ((flags & O_ACCMODE) == O_RDONLY) throw FileWriteError(path, EBADF, " (" + name + " is open for reading only)");
    if (isLiveDescriptor(stream))
        throw FileWriteError(path, EBADF, " (" + name + " is a file this program writes itself)");
    kind = Kind::ownStream;
    fd = stream;
}

// A device or FIFO, opened without waiting for a reader or a device; then
// written as usual (a write waits while a FIFO is full).
void ReplacingFile::Impl::openInPlace() {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw FileWriteError(path, errno);
    if (::access(path.c_str(), W_OK) != 0) throw FileWriteError(path, errno);
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENXIO && S_ISFIFO(st.st_mode)) throw FileWriteError(path, err, " (no process reads the FIFO)");
        if (err == ENXIO) throw FileWriteError(path, err, std::string(" (") + kindOf(st.st_mode) + ")");
        throw FileWriteError(path, err);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) {
        ::close(fd);
        fd = -1;
        throw FileWriteError(path, EAGAIN, " (the file changed while it was opened)");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    kind = Kind::inPlace;
}

// Refuses a replaced file that holds a folder, that the process may not
// write (a read-only file stays the user's, even where the folder would let
// a rename replace it), or whose rename the folder would refuse; keeps the
// attributes a regular file passes on.
void ReplacingFile::Impl::checkReplacedFile(int dir, bool followLinks) {
    struct stat at {};
    if (::fstatat(dir, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        throw FileWriteError(path, errno);
    }
    struct stat st = at;
    if (S_ISLNK(at.st_mode) && ::fstatat(dir, name.c_str(), &st, 0) != 0) {
        if (errno != ENOENT || followLinks) throw FileWriteError(path, errno);
        st = at;  // a link to nothing yet, replaced by a new file
    }
    if (S_ISDIR(st.st_mode)) throw FileWriteError(path, EISDIR);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) && !(S_ISLNK(at.st_mode) && !followLinks))
        throw FileWriteError::because(path, std::string(kindOf(st.st_mode)) +
                                                " stands at this name (only a regular file or a symbolic link is replaced)");
    if (!S_ISLNK(st.st_mode) && ::faccessat(dir, name.c_str(), W_OK, 0) != 0) throw FileWriteError(path, errno);
    if (const detail::RenameRefusal r = detail::renameRefusal(dir, folder, name); r.error != 0)
        throw FileWriteError(path, r.error, r.detail);
    if (S_ISREG(st.st_mode)) kept = KeptAttributes{static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

void ReplacingFile::Impl::makeTemporary(int dir, std::size_t nameMax) {
    // Private from its making: the replaced file's mode where that is narrower.
    const mode_t mode = 0600 & (kept ? kept->mode : 0600);
    newFileMode = 0666 & ~creationMask();
    for (int attempt = 0; fd < 0; ++attempt) {
        const std::string temp = temporaryName(name, static_cast<long>(::getpid()), attempt, nameMax);
        // Made and remembered with the ending signals held, so that one
        // never leaves it behind.
        const EndingSignalsHeld held;
        fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw FileWriteError(path, errno);
        temporary = temp;
        temporaryPath = (fs::path(folder) / temp).string();
        cleanupSlot = detail::rememberTemporary(temporaryPath.c_str());
    }
    kind = Kind::replacing;
}

ReplacingFile::ReplacingFile(const std::string& path, Target target) : impl_(std::make_unique<Impl>()) {
    Impl& f = *impl_;
    f.path = path;
    detail::cleanUpOnEndingSignals();
    const bool follow = target == Target::followed;
    std::string where = path;
    if (follow) {
        if (const int stream = detail::ownStreamDescriptor(path); stream >= 0) {
            f.useOwnStream(stream);
        } else {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) f.openInPlace();
            else where = detail::identifyFile(path).target;  // through symbolic links
        }
    }
    if (f.fd < 0) {
        const fs::path p(where);
        f.name = p.filename().string();
        f.folder = p.has_parent_path() ? p.parent_path().string() : ".";
        if (f.name.empty() || f.name == "." || f.name == "..") throw FileWriteError(path, EISDIR);
        const Descriptor dir{f.openFolder()};
        const long limit = ::fpathconf(dir.fd, _PC_NAME_MAX);
        const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
        if (f.name.size() > nameMax)
            throw FileWriteError(path, ENAMETOOLONG,
                                 " (a name in this folder has at most " + std::to_string(nameMax) + " bytes, this one has " +
                                     std::to_string(f.name.size()) + ")");
        f.checkReplacedFile(dir.fd, follow);
        f.makeTemporary(dir.fd, nameMax);
    }
    if (f.kind != Kind::ownStream) addLiveDescriptor(f.fd);
    // What is written in place may be read as it comes (a terminal, a FIFO's
    // reader): by lines; a temporary is read once it has its name: in blocks.
    f.buffer = std::make_unique<detail::DescriptorBuffer>(
        f.fd, f.kind == Kind::replacing ? detail::DescriptorBuffer::Writes::inBlocks : detail::DescriptorBuffer::Writes::byLines);
    f.out = std::make_unique<std::ostream>(f.buffer.get());
}

ReplacingFile::~ReplacingFile() {
    Impl& f = *impl_;
    try {
        f.closeDescriptor();
    } catch (const FileWriteError&) {
    }
    if (f.temporary.empty()) return;
    const std::string temp = f.temporary;
    f.forgetTemporary();
    const int dir = ::open(f.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::unlinkat(dir, temp.c_str(), 0);
    ::close(dir);
}

std::ostream& ReplacingFile::stream() { return *impl_->out; }

void ReplacingFile::flush() {
    Impl& f = *impl_;
    if (f.fd < 0) return;
    f.buffer->drain();
    if (f.buffer->failure() != 0) throw FileWriteError(f.path, f.buffer->failure());
}

bool ReplacingFile::writeFailed() const { return impl_->buffer->failure() != 0; }

void ReplacingFile::finish() {
    flush();
    Impl& f = *impl_;
    if (f.fd < 0) return;
    if (f.kind == Kind::replacing) {
        const int err = f.kept ? keepAttributes(f.fd, *f.kept) : (::fchmod(f.fd, f.newFileMode) == 0 ? 0 : errno);
        if (err != 0) throw FileWriteError(f.path, err);
    }
    f.closeDescriptor();
}

void ReplacingFile::rename() {
    Impl& f = *impl_;
    if (f.temporary.empty()) return;
    const Descriptor dir{f.openFolder()};
    if (::renameat(dir.fd, f.temporary.c_str(), dir.fd, f.name.c_str()) != 0) throw FileWriteError(f.path, errno);
    f.forgetTemporary();
}

const std::string& ReplacingFile::path() const { return impl_->path; }

void commitTogether(const std::vector<ReplacingFile*>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            files[i]->finish();
        } catch (const FileWriteError& e) {
            throw CommitFailure(i, false, e);
        }
    }
    const EndingSignalsHeld held;
    for (std::size_t i = 0; i < files.size(); ++i) {
        try {
            files[i]->rename();
        } catch (const FileWriteError& e) {
            throw CommitFailure(i, true, e);
        }
    }
}

}  // namespace sim
