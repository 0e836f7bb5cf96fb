// Folders held open by the files written in them (see held_folder.h).
#include "held_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <utility>

namespace sim::detail {

namespace {

std::mutex heldLock;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<const HeldFolder>> held;

}  // namespace

HeldFolder::~HeldFolder() {
    if (fd >= 0) ::close(fd);
}

bool HeldFolder::isAt(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

std::string HeldFolder::whereNow() const {
    char now[PATH_MAX + 1] = {};
    const std::string entry = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(entry.c_str(), now, PATH_MAX);
    if (n <= 0 || now[0] != '/') return "";
    const std::string path(now, static_cast<std::size_t>(n));
    return path.ends_with(" (deleted)") ? "" : path;
}

std::shared_ptr<const HeldFolder> holdFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    const std::lock_guard lock(heldLock);
    std::erase_if(held, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<const HeldFolder>& slot = held[{st.st_dev, st.st_ino}];
    if (auto shared = slot.lock()) {
        ::close(fd);
        return shared;
    }
    auto folder = std::make_shared<HeldFolder>();
    folder->fd = fd;
    folder->device = st.st_dev;
    folder->inode = st.st_ino;
    slot = folder;
    return folder;
}

}  // namespace sim::detail
