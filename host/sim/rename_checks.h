// What would stop a file made in a folder from taking the place of a name
// there, checked before the file is written, so that a refusal comes
// before anything changes.
#pragma once

#include <string>

namespace sim::detail {

struct RenameRefusal {
    int error = 0;       // an errno value; 0: nothing stops it
    std::string detail;  // why, in words (" (...)")
};

// For the name `name` in the folder `dir` (an open descriptor of the folder
// `folderPath`): a folder that is append-only or immutable, a file there
// that is append-only or immutable or has something mounted on it, or a
// sticky folder (as /tmp) whose file belongs to another user, where the
// process may not replace another user's file.
RenameRefusal renameRefusal(int dir, const std::string& folderPath, const std::string& name);

}  // namespace sim::detail
