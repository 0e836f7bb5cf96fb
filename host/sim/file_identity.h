// One file, however a path names it: the files a model reads and writes are
// compared by what they are, not by how the paths are spelt.
#pragma once

#include <sys/types.h>

#include <string>

namespace sim::detail {

struct FileIdentity {
    // The path with every symbolic link followed, also a last one whose
    // target does not exist yet (absolute, without "." and ".."); "" for no
    // path.
    std::string target;
    // Where the file exists: its device and inode, which every name of it
    // (hard links too) shares.
    bool exists = false;
    bool regular = false;  // exists as a regular file (not a device or pipe)
    dev_t device = 0;
    ino_t inode = 0;
};

FileIdentity identifyFile(const std::string& path);

// Two paths name one file: the same device and inode where both exist, the
// same target otherwise. An empty identity names no file.
bool sameFile(const FileIdentity& a, const FileIdentity& b);

}  // namespace sim::detail
