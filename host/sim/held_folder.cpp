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

// The folders held, by device and inode; an entry goes with its folder.
// Never destroyed, so that a folder may still go as the program ends.
struct Held {
    std::mutex lock;
    std::map<std::pair<dev_t, ino_t>, std::weak_ptr<const HeldFolder>> folders;
};
Held& held() {
    static Held* const h = new Held;
    return *h;
}

}  // namespace

HeldFolder::~HeldFolder() {
    if (fd < 0) return;
    ::close(fd);
    // Unless the folder was held anew meanwhile.
    Held& h = held();
    const std::lock_guard lock(h.lock);
    const auto it = h.folders.find({device, inode});
    if (it != h.folders.end() && it->second.expired()) h.folders.erase(it);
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
    Held& h = held();
    const std::lock_guard lock(h.lock);
    std::weak_ptr<const HeldFolder>& slot = h.folders[{st.st_dev, st.st_ino}];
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
