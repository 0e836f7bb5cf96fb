// The process's own streams (see own_stream.h).
#include "own_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "sim/standard_descriptors.h"

namespace sim::detail {

namespace {

namespace fs = std::filesystem;

// N where the path is /proc/PID/fd/N or /proc/PID/task/TID/fd/N of this
// process (the form a path through /proc/self takes once resolved); else -1.
int descriptorInProc(const fs::path& p) {
    std::vector<std::string> parts;
    for (const fs::path& part : p) parts.push_back(part.string());
    if (parts.size() < 5 || parts[0] != "/" || parts[1] != "proc" || parts[2] != std::to_string(::getpid())) return -1;
    std::size_t at = 3;
    if (parts[at] == "task" && parts.size() == 7) at = 5;
    if (parts.size() != at + 2 || parts[at] != "fd") return -1;
    const std::string& n = parts[at + 1];
    if (n.size() > 1 && n[0] == '0') return -1;  // no such entry (/proc/self/fd/01)
    long fd = 0;
    for (const char c : n) {
        if (c < '0' || c > '9') return -1;
        fd = fd * 10 + (c - '0');
        if (fd > INT_MAX) return -1;
    }
    return n.empty() ? -1 : static_cast<int>(fd);
}

// The same device and inode as an open descriptor.
bool sameAsDescriptor(const struct stat& st, int fd) {
    struct stat open {};
    return ::fstat(fd, &open) == 0 && open.st_dev == st.st_dev && open.st_ino == st.st_ino;
}

}  // namespace

int ownStreamDescriptor(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec || path.empty()) return -1;
    // Link by link: the folders resolved, the last name followed only where
    // it is a symbolic link of its own (a descriptor's entry in /proc is one
    // that names the open file, not a path to follow).
    for (int hops = 0; hops < 40; ++hops) {
        const fs::path folder = fs::canonical(p.parent_path(), ec);
        if (ec) break;
        const fs::path named = folder / p.filename();
        if (const int fd = descriptorInProc(named); fd >= 0) return fd;
        struct stat st {};
        if (::lstat(named.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        const fs::path to = fs::read_symlink(named, ec);
        if (ec) break;
        p = to.is_absolute() ? to : folder / to;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    for (const int fd : {1, 2})
        if (!closedAtStart(fd) && sameAsDescriptor(st, fd)) return fd;
    return -1;
}

std::string streamName(int fd) {
    switch (fd) {
    case 0: return "standard input";
    case 1: return "standard output";
    case 2: return "standard error";
    default: return "descriptor " + std::to_string(fd);
    }
}

}  // namespace sim::detail
