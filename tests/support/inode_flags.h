// Inode flags of a file or folder (FS_APPEND_FL, FS_IMMUTABLE_FL), for tests
// of what such a flag refuses.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// Sets or clears an inode flag of a file or folder; false where the process
// may not (only a process with the capability to change such flags may,
// root as a rule) or the file system has no such flags.
inline bool setInodeFlag(const std::string& path, int flag, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

}  // namespace testsupport
