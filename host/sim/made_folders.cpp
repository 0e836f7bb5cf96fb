// Folders made for the files a command writes (see sim/made_folders.h).
#include "sim/made_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "held_folder.h"

namespace sim {

MadeFolders::MadeFolders() = default;

// Takes no memory: it runs where memory ran out.
MadeFolders::~MadeFolders() {
    if (kept_) return;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
        const detail::HeldFolder& folder = **it;
        char now[PATH_MAX + 1];
        const std::size_t length = folder.whereNow(now);
        if (length == 0) continue;  // removed already
        char* const slash = std::strrchr(now, '/');
        if (slash == now + length - 1) continue;  // the root: never one made
        const char* const name = slash + 1;
        *slash = '\0';
        const int parent = ::open(slash == now ? "/" : now, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) continue;
        struct stat st {};
        if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == folder.device &&
            st.st_ino == folder.inode)
            ::unlinkat(parent, name, AT_REMOVEDIR);
        ::close(parent);
    }
}

int MadeFolders::make(const std::string& path) {
    // What memory it takes is taken before the folder is made.
    made_.reserve(made_.size() + 1);
    auto folder = std::make_unique<detail::HeldFolder>();
    if (::mkdir(path.c_str(), 0777) != 0) return errno;
    folder->fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (folder->fd < 0 || ::fstat(folder->fd, &st) != 0) {
        // Made a moment ago: a folder that cannot be known again goes by its
        // path now.
        const int err = errno;
        ::rmdir(path.c_str());
        return err;
    }
    folder->device = st.st_dev;
    folder->inode = st.st_ino;
    made_.push_back(std::move(folder));
    return 0;
}

}  // namespace sim
