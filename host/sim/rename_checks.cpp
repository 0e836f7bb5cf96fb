// Checks before a rename (see rename_checks.h).
#include "rename_checks.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "capabilities.h"
#include "libyx/shown_text.h"

namespace sim::detail {

namespace {

bool has(const struct statx& st, unsigned long long attribute) {
    return (st.stx_attributes_mask & attribute) != 0 && (st.stx_attributes & attribute) != 0;
}

}  // namespace

RenameRefusal renameRefusal(int dir, const std::string& folderPath, const std::string& name) {
    struct statx folder {};
    if (::statx(dir, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &folder) != 0) return {};
    if (has(folder, STATX_ATTR_APPEND) || has(folder, STATX_ATTR_IMMUTABLE))
        return {EPERM, " (the folder " + yx::quoted(folderPath) + " is " +
                           (has(folder, STATX_ATTR_APPEND) ? "append-only" : "immutable") +
                           ": no file in it can be renamed or removed)"};
    struct statx file {};
    if (::statx(dir, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &file) != 0) return {};
    if (has(file, STATX_ATTR_APPEND) || has(file, STATX_ATTR_IMMUTABLE))
        return {EPERM, std::string(" (the file is ") + (has(file, STATX_ATTR_APPEND) ? "append-only" : "immutable") +
                           ": it cannot be replaced)"};
#ifdef STATX_ATTR_MOUNT_ROOT
    // (Where the system tells it: a file's device is no sure sign, as an
    // overlay may report its layers' own.)
    if (has(file, STATX_ATTR_MOUNT_ROOT)) return {EBUSY, " (a file is mounted on this name: it cannot be replaced)"};
#endif
    const uid_t me = ::geteuid();
    if ((folder.stx_mode & S_ISVTX) != 0 && file.stx_uid != me && folder.stx_uid != me &&
        !hasCapability(CAP_FOWNER))  // the capability to act as any file's owner
        return {EPERM, " (the folder " + yx::quoted(folderPath) +
                           " is sticky and the file belongs to another user: only its owner may replace it)"};
    return {};
}

}  // namespace sim::detail
