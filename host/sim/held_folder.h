// A folder held open while files are made, renamed and removed in it, so
// that every step of a file's replacement happens in the folder its path
// named at the start, wherever that folder is moved meanwhile. The files of
// one folder share its descriptor.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

namespace sim::detail {

struct HeldFolder {
    int fd = -1;  // opened O_PATH
    dev_t device = 0;
    ino_t inode = 0;

    HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder();

    // Where the folder is now, as the system tells it; "" where it was
    // removed or the system does not tell.
    std::string whereNow() const;
    // The same into `path` (PATH_MAX + 1 bytes), taking no memory, for a
    // clean-up: its length, 0 for "".
    std::size_t whereNow(char* path) const noexcept;
};

// The folder the path names, opened or shared with the files already open
// in it; null with errno set where it cannot be opened.
std::shared_ptr<const HeldFolder> holdFolder(const std::string& path);

}  // namespace sim::detail
