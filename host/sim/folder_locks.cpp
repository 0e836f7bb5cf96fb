// Folders locked while files are committed in them (see folder_locks.h).
#include "folder_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace sim::detail {

FolderLocks::FolderLocks(std::vector<const HeldFolder*> folders) {
    const auto identity = [](const HeldFolder* f) { return std::pair(f->device, f->inode); };
    std::sort(folders.begin(), folders.end(), [&](const HeldFolder* a, const HeldFolder* b) { return identity(a) < identity(b); });
    folders.erase(std::unique(folders.begin(), folders.end(),
                              [&](const HeldFolder* a, const HeldFolder* b) { return identity(a) == identity(b); }),
                  folders.end());
    locked_.reserve(folders.size());  // nothing is allocated once a lock is held
    for (const HeldFolder* f : folders) {
        // The folder is held by a descriptor that no lock takes (O_PATH).
        const int fd = ::openat(f->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        int locked = 0;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            ::close(fd);
            continue;
        }
        locked_.push_back(fd);
    }
}

FolderLocks::~FolderLocks() {
    for (auto fd = locked_.rbegin(); fd != locked_.rend(); ++fd) ::close(*fd);
}

}  // namespace sim::detail
