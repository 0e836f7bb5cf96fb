// The folders a command makes for the files it writes (`corvan emit`'s
// FOLDER and its missing parents), removed again where the files do not
// take their names. A clean-up removes only what the command made: each
// folder is known by its device and inode from its making, and removed
// wherever it is by then (moved meanwhile too) where it is empty; a folder
// that another process put at one's path meanwhile stays.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sim {

namespace detail {
struct HeldFolder;
}

class MadeFolders {
public:
    MadeFolders();
    // Removes the folders made, the last made first, unless kept.
    ~MadeFolders();
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    // Makes the folder `path` (in a folder that exists): 0, or errno (EEXIST:
    // a file or folder stands at the path). A folder that cannot be looked
    // at as it is made is removed again, and the reason returned.
    int make(const std::string& path);
    // The files have their names: the folders stay.
    void keep() { kept_ = true; }

private:
    std::vector<std::unique_ptr<detail::HeldFolder>> made_;
    bool kept_ = false;
};

}  // namespace sim
