// Whether a folder's path still leads to the folder held open while files
// take their names in it (held_folder.h), and, where it does not, why: the
// folder moved or removed, something mounted on its path, a symbolic link on
// its path made to lead elsewhere, a folder on its path made unsearchable,
// or a lookup that failed for a reason of its own. The one check of sinks
// and emitted files alike.
#pragma once

#include <string>

#include "held_folder.h"

namespace sim::detail {

struct FolderPath {
    std::string file;    // the path of a file in the folder, as given (relative to the working folder, or absolute)
    bool followed;       // a symbolic link at the end of `file` is followed to the file it names
    std::string shown;   // the folder's path in messages
    std::string wasAt;   // where the folder was when it was held ("" where the system did not tell)
};

// "" where the folder of `f.file` (through a last link, where followed) is
// the folder held; else why not, in words (the system's reason first,
// where it gave one), `when` saying when the change came ("while the files
// took their names").
std::string folderPathChange(const HeldFolder& folder, const FolderPath& f, const char* when);

}  // namespace sim::detail
