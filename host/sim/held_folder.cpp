// Folders held open by the files written in them (see held_folder.h).
#include "held_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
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
    char now[PATH_MAX + 1];
    return std::string(now, whereNow(now));
}

std::size_t HeldFolder::whereNow(char* path) const noexcept {
    static constexpr char deleted[] = " (deleted)";
    char entry[40];
    std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(entry, path, PATH_MAX);
    std::size_t length = n > 0 && path[0] == '/' ? static_cast<std::size_t>(n) : 0;
    if (length >= sizeof deleted - 1 && std::memcmp(path + length - (sizeof deleted - 1), deleted, sizeof deleted - 1) == 0)
        length = 0;
    path[length] = '\0';
    return length;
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
