// Commits into one folder, one at a time between processes of this program
// (see commitTogether in sim/replacing_file.h), so that a commit that fails
// and puts its files back never meets a file that another one committed in
// between.
#pragma once

#include <vector>

#include "held_folder.h"

namespace sim::detail {

// An advisory lock (flock, exclusive) on each folder, held while the object
// lives; another process that locks one of them waits until it goes. The
// lock is taken on the folder itself, through a descriptor of its own that
// the lock goes with, closed here or by the system when the process ends,
// however it ends; so it leaves no name behind. Each folder is locked once,
// in the order of device and inode, so that two commits whose folders
// overlap never wait for each other in a circle. The wait lasts as long as
// another process holds the lock; an ending signal that is not held ends it
// (and the process). A folder that cannot be locked (one the process may
// write but not read, a lock the system refuses) is left unlocked: the
// commit goes on without.
class FolderLocks {
public:
    explicit FolderLocks(std::vector<const HeldFolder*> folders);
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

private:
    std::vector<int> locked_;  // the descriptors that hold the locks
};

}  // namespace sim::detail
