// One file, however a path names it: the files a model reads and writes are
// compared by what they are, not by how the paths are spelt.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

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

// Files in the order they were added, each under a number of the caller's:
// the first of them that sameFile finds the same as another file, through a
// lookup rather than a comparison with each.
class FileIndex {
public:
    // An identity that names no file is not added.
    void add(const FileIdentity& file, std::size_t number);
    // The number of the first file added that is the same as `file`.
    std::optional<std::size_t> firstSame(const FileIdentity& file) const;

private:
    struct Entry {
        std::size_t order = 0;  // of adding
        std::size_t number = 0;
    };
    std::size_t added_ = 0;
    // The first file that existed on each device and inode, the first of each
    // target that did not exist, and the first of each target.
    std::map<std::pair<dev_t, ino_t>, Entry> existing_;
    std::unordered_map<std::string, Entry> absent_;
    std::unordered_map<std::string, Entry> byTarget_;
};

}  // namespace sim::detail
