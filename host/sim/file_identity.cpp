// Files compared by identity (see file_identity.h).
#include "file_identity.h"

#include <sys/stat.h>

#include <filesystem>

namespace sim::detail {

namespace {

namespace fs = std::filesystem;

// The path with its existing folders resolved, then a last component that
// is a symbolic link followed, link after link (as many as the system
// follows when it opens a file).
fs::path followLinks(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int hops = 0; hops < 40; ++hops) {
        const fs::path resolved = fs::weakly_canonical(p, ec);
        p = ec ? p.lexically_normal() : resolved;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

}  // namespace

FileIdentity identifyFile(const std::string& path) {
    FileIdentity id;
    if (path.empty()) return id;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        id.exists = true;
        id.regular = S_ISREG(st.st_mode);
        id.device = st.st_dev;
        id.inode = st.st_ino;
        std::error_code ec;
        const fs::path canonical = fs::canonical(path, ec);
        if (!ec) {
            id.target = canonical.string();
            return id;
        }
    }
    id.target = followLinks(path).string();
    return id;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.target.empty() || b.target.empty()) return false;
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.target == b.target;
}

void FileIndex::add(const FileIdentity& file, std::size_t number) {
    if (file.target.empty()) return;
    const Entry e{added_++, number};
    if (file.exists) existing_.emplace(std::make_pair(file.device, file.inode), e);
    else absent_.emplace(file.target, e);
    byTarget_.emplace(file.target, e);
}

// Where both exist, the same device and inode; else the same target: where
// `file` exists, a file that did not; where it does not, any file.
std::optional<std::size_t> FileIndex::firstSame(const FileIdentity& file) const {
    if (file.target.empty()) return std::nullopt;
    const Entry* first = nullptr;
    const auto earlier = [&first](const Entry& e) {
        if (!first || e.order < first->order) first = &e;
    };
    if (file.exists) {
        if (const auto it = existing_.find({file.device, file.inode}); it != existing_.end()) earlier(it->second);
        if (const auto it = absent_.find(file.target); it != absent_.end()) earlier(it->second);
    } else if (const auto it = byTarget_.find(file.target); it != byTarget_.end()) {
        earlier(it->second);
    }
    return first ? std::optional<std::size_t>(first->number) : std::nullopt;
}

}  // namespace sim::detail
