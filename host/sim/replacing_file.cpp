#include "sim/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace sim {

namespace {

// Closes a file descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Gives an open file the kept owner and group, or the group alone, as far
// as the process may; then the kept mode, set last as a change of owner
// may clear the set-id bits. Returns 0 or errno.
int keepAttributes(int fd, mode_t mode, uid_t owner, gid_t group) {
    const auto mayNot = [] { return errno == EPERM || errno == EINVAL; };
    if (::fchown(fd, owner, group) != 0) {
        if (!mayNot()) return errno;
        if (::fchown(fd, static_cast<uid_t>(-1), group) != 0 && !mayNot()) return errno;
    }
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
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

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
    const std::filesystem::path p(path_);
    name_ = p.filename().string();
    folder_ = p.has_parent_path() ? p.parent_path().string() : ".";
    if (name_.empty() || name_ == "." || name_ == "..") fail(EISDIR);
    const Descriptor dir{openFolder()};
    const long limit = ::fpathconf(dir.fd, _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    if (name_.size() > nameMax)
        throw std::runtime_error("cannot write '" + path_ + "': " + std::strerror(ENAMETOOLONG) + " (a name in this folder has at most " +
                                 std::to_string(nameMax) + " bytes, this one has " + std::to_string(name_.size()) + ")");
    struct stat st {};
    if (::fstatat(dir.fd, name_.c_str(), &st, 0) == 0) {
        if (S_ISDIR(st.st_mode)) fail(EISDIR);
        // A read-only file stays the user's, even where the folder would
        // let a rename replace it.
        if (::faccessat(dir.fd, name_.c_str(), W_OK, 0) != 0) fail(errno);
        kept_ = Kept{static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
    } else if (errno != ENOENT) {
        fail(errno);
    }
    for (int k = 0;; ++k) {
        const std::string temp = temporaryName(name_, static_cast<long>(::getpid()), k, nameMax);
        fd_ = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == EEXIST) continue;
        if (fd_ < 0) fail(errno);
        temporary_ = temp;
        return;
    }
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : path_(std::move(other.path_)), folder_(std::move(other.folder_)), name_(std::move(other.name_)),
      temporary_(std::move(other.temporary_)), fd_(other.fd_), kept_(other.kept_) {
    other.fd_ = -1;
    other.temporary_.clear();
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (temporary_.empty()) return;
    const int dir = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::unlinkat(dir, temporary_.c_str(), 0);
        ::close(dir);
    }
}

std::string ReplacingFile::temporaryPath() const {
    return temporary_.empty() ? std::string() : (std::filesystem::path(folder_) / temporary_).string();
}

int ReplacingFile::openFolder() const {
    const int dir = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) fail(errno);
    return dir;
}

void ReplacingFile::fail(int err) const { throw std::runtime_error("cannot write '" + path_ + "': " + std::strerror(err)); }

void ReplacingFile::write(const char* data, std::size_t size) {
    if (fd_ < 0) fail(EBADF);
    for (std::size_t at = 0; at < size;) {
        const ssize_t n = ::write(fd_, data + at, size - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(n < 0 ? errno : EIO);
        at += static_cast<std::size_t>(n);
    }
}

void ReplacingFile::close() {
    if (fd_ < 0) return;
    int err = kept_ ? keepAttributes(fd_, kept_->mode, kept_->owner, kept_->group) : 0;
    if (::close(fd_) != 0 && err == 0) err = errno;
    fd_ = -1;
    if (err != 0) fail(err);
}

void ReplacingFile::commit() {
    close();
    if (temporary_.empty()) fail(ENOENT);
    const Descriptor dir{openFolder()};
    if (::renameat(dir.fd, temporary_.c_str(), dir.fd, name_.c_str()) != 0) fail(errno);
    temporary_.clear();
}

}  // namespace sim
