// Files written under a temporary name and renamed into place (see
// sim/replacing_file.h).
#include "sim/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "sim/descriptor_buffer.h"
#include "file_identity.h"
#include "libyx/shown_text.h"
#include "own_stream.h"
#include "replacement.h"
#include "sim/standard_descriptors.h"
#include "temporary_cleanup.h"

namespace sim {

FileWriteError::FileWriteError(const std::string& path, int error, const std::string& detail)
    : std::runtime_error("cannot write " + yx::quoted(path) + ": " + std::strerror(error) + detail),
      reason_(std::strerror(error) + detail) {}

FileWriteError::FileWriteError(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write " + yx::quoted(path) + ": " + reason), reason_(reason) {}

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

// ---- Descriptors this process writes files through --------------------------
// So that a path through /dev/fd cannot name another file's temporary.
std::mutex liveDescriptorsLock;
std::unordered_set<int> liveDescriptors;

void addLiveDescriptor(int fd) {
    const std::lock_guard lock(liveDescriptorsLock);
    liveDescriptors.insert(fd);
}
void dropLiveDescriptor(int fd) {
    const std::lock_guard lock(liveDescriptorsLock);
    liveDescriptors.erase(fd);
}
bool isLiveDescriptor(int fd) {
    const std::lock_guard lock(liveDescriptorsLock);
    return liveDescriptors.count(fd) != 0;
}

// ---- What stands at the name -------------------------------------------------------
enum class Kind {
    replacing,  // a temporary that takes the target's name
    inPlace,    // a device or FIFO, written as it is
    ownStream,  // one of the process's open streams, not ours to close
};

// Where a path's file is written: one of the process's streams, a device or
// FIFO in place, or else the name a temporary takes, in its folder.
struct Resolved {
    int stream = -1;
    bool inPlace = false;
    std::string folder, name;
};

Resolved resolve(const std::string& path, ReplacingFile::Target target) {
    Resolved r;
    std::string where = path;
    if (target == ReplacingFile::Target::followed) {
        r.stream = detail::ownStreamDescriptor(path);
        struct stat st {};
        r.inPlace = r.stream < 0 && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        if (r.stream >= 0 || r.inPlace) return r;
        where = detail::identifyFile(path).target;  // through symbolic links
    }
    const fs::path p(where);
    r.name = p.filename().string();
    r.folder = p.has_parent_path() ? p.parent_path().string() : ".";
    return r;
}

}  // namespace

void TargetNames::add(const std::string& path, ReplacingFile::Target target) {
    const Resolved r = resolve(path, target);
    struct stat folder {};
    if (r.name.empty() || ::stat(r.folder.c_str(), &folder) != 0) return;
    names_.emplace(folder.st_dev, folder.st_ino, r.name);
}

bool TargetNames::has(dev_t folderDevice, ino_t folderInode, const std::string& name) const {
    return names_.find(std::tuple<dev_t, ino_t, std::string_view>{folderDevice, folderInode, name}) != names_.end();
}

struct ReplacingFile::Impl {
    std::string path;  // as given, for messages
    Kind kind = Kind::replacing;
    int fd = -1;
    std::unique_ptr<detail::Replacement> replacement;  // of a replacing file
    std::unique_ptr<detail::DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> out;

    // A file whose making failed part way (memory that ran out) leaves no
    // descriptor open.
    ~Impl() {
        try {
            closeDescriptor();
        } catch (const FileWriteError&) {
        }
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
        if (err == ENXIO) throw FileWriteError(path, err, std::string(" (") + detail::fileKind(st.st_mode) + ")");
        throw FileWriteError(path, err);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int err = errno;
        ::close(fd);
        fd = -1;
        throw FileWriteError(path, err, " (the file could not be examined as it was opened)");
    }
    if (S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) {
        ::close(fd);
        fd = -1;
        throw FileWriteError(path, EAGAIN, " (the file changed while it was opened)");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    kind = Kind::inPlace;
}

ReplacingFile::ReplacingFile(const std::string& path, Target target, std::shared_ptr<const TargetNames> group)
    : impl_(std::make_unique<Impl>()) {
    Impl& f = *impl_;
    f.path = path;
    detail::cleanUpOnEndingSignals();
    const Resolved r = resolve(path, target);
    if (r.stream >= 0) {
        f.useOwnStream(r.stream);
    } else if (r.inPlace) {
        f.openInPlace();
    } else {
        if (r.name.empty() || r.name == "." || r.name == "..") throw FileWriteError(path, EISDIR);
        f.replacement =
            std::make_unique<detail::Replacement>(path, r.folder, r.name, target == Target::asNamed, std::move(group));
        f.fd = f.replacement->descriptor();
        f.kind = Kind::replacing;
    }
    if (f.kind != Kind::ownStream) addLiveDescriptor(f.fd);
    // What is written in place may be read as it comes (a terminal, a FIFO's
    // reader): by lines; a temporary is read once it has its name: in blocks.
    f.buffer = std::make_unique<detail::DescriptorBuffer>(
        f.fd, f.kind == Kind::replacing ? detail::DescriptorBuffer::Writes::inBlocks : detail::DescriptorBuffer::Writes::eachLine);
    f.out = std::make_unique<std::ostream>(f.buffer.get());
}

ReplacingFile::~ReplacingFile() {
    Impl& f = *impl_;
    try {
        f.closeDescriptor();
    } catch (const FileWriteError&) {
    }
    f.replacement.reset();  // the temporary goes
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
    if (f.replacement) {
        if (const int err = f.replacement->giveLastingAttributes(f.fd); err != 0) throw FileWriteError(f.path, err);
    }
    f.closeDescriptor();
}

detail::Replacement* ReplacingFile::replacement() const { return impl_->replacement.get(); }

const std::string& ReplacingFile::path() const { return impl_->path; }

}  // namespace sim
