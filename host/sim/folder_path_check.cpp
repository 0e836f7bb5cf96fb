// The check of a held folder's path (see folder_path_check.h).
#include "folder_path_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "libyx/shown_text.h"

namespace sim::detail {

namespace {

namespace fs = std::filesystem;

std::string withReason(int error, const std::string& detail) { return std::strerror(error) + detail; }

// The folders a lookup of the path passes through, in order: the one it
// starts from ("." or "/"), then each folder on the path before its last
// component, then (withLast) the path itself.
std::vector<std::string> prefixesOf(const std::string& path, bool withLast) {
    std::vector<std::string> prefixes;
    const fs::path p(path);
    if (p.is_relative()) prefixes.push_back(".");
    fs::path soFar;
    for (const fs::path& piece : p) {
        soFar /= piece;
        prefixes.push_back(soFar.string());
    }
    if (!withLast && prefixes.size() > 1) prefixes.pop_back();
    return prefixes;
}

// The first folder on the path that the process may no longer search, as
// the user would name it (the working folder by its own path); "" where
// none is found (the lookup failed for another reason).
std::string firstUnsearchable(const std::string& path) {
    for (const std::string& prefix : prefixesOf(path, false)) {
        if (::faccessat(AT_FDCWD, prefix.c_str(), X_OK, AT_EACCESS) == 0 || errno != EACCES) continue;
        if (prefix != ".") return prefix;
        char here[PATH_MAX + 1] = {};
        return ::getcwd(here, sizeof here) ? std::string(here) : prefix;
    }
    return "";
}

// The first symbolic link on the path (the path itself included); "" for none.
std::string firstLink(const std::string& path) {
    if (path.empty()) return "";
    for (const std::string& prefix : prefixesOf(path, true)) {
        struct stat st {};
        if (::lstat(prefix.c_str(), &st) != 0) break;
        if (S_ISLNK(st.st_mode)) return prefix;
    }
    return "";
}

// Where the path leads now, every link followed; "" where it leads nowhere.
std::string leadsTo(const std::string& path) {
    char* at = ::realpath(path.c_str(), nullptr);
    const std::string to = at ? at : "";
    ::free(at);
    return to;
}

}  // namespace

std::string folderPathChange(const HeldFolder& folder, const FolderPath& f, const char* when) {
    // The folder's path as the file's path names it now: the path up to the
    // file's name, where followed after the links at its end.
    fs::path file(f.file);
    int err = 0;
    for (int hops = 0; f.followed && hops < 40; ++hops) {
        char to[PATH_MAX + 1] = {};
        const ssize_t n = ::readlink(file.c_str(), to, PATH_MAX);
        if (n < 0) {
            if (errno != EINVAL && errno != ENOENT && errno != ENOTDIR) err = errno;
            break;
        }
        const fs::path target(std::string(to, static_cast<std::size_t>(n)));
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    const std::string path = file.has_parent_path() ? file.parent_path().string() : ".";
    const std::string folderWords = " (the folder " + yx::quoted(f.shown);
    struct stat st {};
    if (err == 0 && ::stat(path.c_str(), &st) == 0) {
        if (st.st_dev == folder.device && st.st_ino == folder.inode) return "";
    } else if (err != 0 || (errno != ENOENT && errno != ENOTDIR)) {
        if (err == 0) err = errno;
        const std::string by = path == f.shown ? "" : " by its path " + yx::quoted(path);
        if (err == EACCES)
            if (const std::string shut = firstUnsearchable(path); !shut.empty())
                return withReason(err, folderWords + " can no longer be reached" + by + ": " + yx::quoted(shut) + " on its path was made unsearchable " + when + ")");
        return withReason(err, folderWords + " could not be looked up" + by + " " + when + ")");
    }
    // The path leads elsewhere, or nowhere.
    const std::string now = folder.whereNow();
    if (now.empty()) return withReason(ENOENT, folderWords + " was moved or removed " + when + ")");
    const std::string to = leadsTo(path);
    const std::string hidden = withReason(ENOENT, folderWords + " was moved or removed " + when +
                                                      "; it is hidden by what was mounted on its path)");
    if (to == now) return hidden;
    if (now == f.wasAt) {
        // The folder stays where it was: a link on the path leads elsewhere,
        // or a file system mounted on a folder on the path hides it.
        std::string link = firstLink(path);
        if (link.empty() && f.followed) link = firstLink(f.file);
        if (link.empty()) return hidden;
        return "the symbolic link " + yx::quoted(link) + " on its path was changed " + when + ": " + yx::quoted(path) + " now leads " +
               (to.empty() ? "nowhere" : "to " + yx::quoted(to)) + ", not to the folder " + yx::quoted(now);
    }
    return withReason(ENOENT, folderWords + " was moved or removed " + when + "; it is now " + yx::quoted(now) + ")");
}

}  // namespace sim::detail
