// The check of a held folder's path (see folder_path_check.h).
#include "folder_path_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "interrupted_calls.h"
#include "libyx/shown_text.h"

namespace sim::detail {

namespace {

namespace fs = std::filesystem;

std::string withReason(int error, const std::string& detail) { return std::strerror(error) + detail; }

// The paths a lookup of the path passes through, in order: the folder it
// starts from ("." or "/"), then each folder on the path, then the path
// itself.
std::vector<std::string> prefixesOf(const std::string& path) {
    std::vector<std::string> prefixes;
    const fs::path p(path);
    if (p.is_relative()) prefixes.push_back(".");
    fs::path soFar;
    for (const fs::path& piece : p) {
        soFar /= piece;
        prefixes.push_back(soFar.string());
    }
    return prefixes;
}

// A folder on a path that the process may no longer search, as the user
// would name it (the working folder by its own path), and the first
// symbolic link the lookup followed to reach it ("" for none).
struct Unsearchable {
    std::string folder;
    std::string throughLink;
};

// The first folder that a lookup of `path` searches and the process may no
// longer search, every symbolic link on the way followed as the lookup
// follows it (a link at the path's end too, and links that lead through
// other links); none where no such folder is found (the lookup failed for
// another reason).
std::optional<Unsearchable> firstUnsearchable(const std::string& path) {
    std::vector<std::string> rest;  // the names still to look up, the next one last
    const auto lookUpNext = [&rest](const fs::path& p) {
        const std::size_t at = rest.size();
        for (const fs::path& piece : p.relative_path()) rest.push_back(piece.string());
        std::reverse(rest.begin() + static_cast<std::ptrdiff_t>(at), rest.end());
    };
    // Where the lookup stands: a folder reached without a link (each link
    // is replaced by what it names), so that ".." is its parent as written.
    fs::path at = fs::path(path).is_absolute() ? "/" : ".";
    lookUpNext(path);
    std::string firstLinkFollowed;
    for (int links = 0; !rest.empty();) {
        const std::string name = rest.back();
        rest.pop_back();
        if (name.empty() || name == ".") continue;
        if (::faccessat(AT_FDCWD, at.c_str(), X_OK, AT_EACCESS) != 0) {
            if (errno != EACCES) return std::nullopt;
            char here[PATH_MAX + 1] = {};
            const std::string shown = at != "." ? at.string() : ::getcwd(here, sizeof here) ? std::string(here) : ".";
            return Unsearchable{shown, firstLinkFollowed};
        }
        const fs::path next = (at / name).lexically_normal();
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) return std::nullopt;
        if (!S_ISLNK(st.st_mode) || ++links > 40) {
            at = next;
            continue;
        }
        char to[PATH_MAX + 1] = {};
        const ssize_t n = ::readlink(next.c_str(), to, PATH_MAX);
        if (n < 0) return std::nullopt;
        if (firstLinkFollowed.empty()) firstLinkFollowed = next.string();
        const fs::path target(std::string(to, static_cast<std::size_t>(n)));
        if (target.is_absolute()) at = "/";
        lookUpNext(target);
    }
    return std::nullopt;
}

// The first symbolic link on the path (the path itself included); "" for none.
std::string firstLink(const std::string& path) {
    if (path.empty()) return "";
    for (const std::string& prefix : prefixesOf(path)) {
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
        const ssize_t n = retryingInterrupted([&] { return ::readlink(file.c_str(), to, PATH_MAX); });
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
    if (err == 0 && retryingInterrupted([&] { return ::stat(path.c_str(), &st); }) == 0) {
        if (st.st_dev == folder.device && st.st_ino == folder.inode) return "";
    } else if (err != 0 || (errno != ENOENT && errno != ENOTDIR)) {
        // The lookup that failed: of the file's link (which searches the
        // folder too), or of the folder.
        const std::string looked = err != 0 ? file.string() : path;
        if (err == 0) err = errno;
        const std::string by = path == f.shown ? "" : " by its path " + yx::quoted(path);
        if (err == EACCES)
            if (const std::optional<Unsearchable> shut = firstUnsearchable(looked))
                return withReason(err, folderWords + " can no longer be reached" + by + ": " + yx::quoted(shut->folder) +
                                           (shut->throughLink.empty() ? " on its path"
                                                                      : ", on the path that the symbolic link " +
                                                                            yx::quoted(shut->throughLink) + " leads along,") +
                                           " was made unsearchable " + when + ")");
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
