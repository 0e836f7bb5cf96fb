// Commits into one folder, one at a time between processes of this program
// (see commitTogether in sim/replacing_file.h), so that a commit that fails
// and puts its files back never meets a file that another one committed in
// between.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <vector>

#include "held_folder.h"

namespace sim::detail {

// An advisory lock (flock, exclusive) on each folder, held while the object
// lives; another process that locks one of them waits until it goes. The
// lock is taken on the folder itself, through a descriptor of its own that
// the lock goes with, closed here or by the system when the process ends,
// however it ends; so it leaves no name behind. Each folder is locked once,
// in the order of device and inode, so that two commits whose folders
// overlap never wait for each other in a circle; a folder that this process
// holds locked already (an emit takes its folder's lock before it makes its
// files) is left as it is.
//
// Any process may lock a folder so (flock(1) does), and holds every commit
// into it for as long as it keeps the lock. The wait says so once it has
// lasted a second (kWaitNoticeAfter), through the commit's notices
// (sim/commit_notices.h): the folder and, where the system shows it, the
// process that holds the lock. An ending signal that comes while it waits
// (also one the caller holds back) ends the wait: the locks taken are let
// go and WaitEnded is thrown; the signal takes effect at once, or once the
// caller lets the ending signals through (after cleaning up what it made).
// A folder that cannot be locked (one the process may write but not read, a
// lock the system refuses) is left unlocked: the commit goes on without.
class FolderLocks {
public:
    explicit FolderLocks(std::vector<const HeldFolder*> folders);
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    struct WaitEnded : std::runtime_error {
        WaitEnded() : std::runtime_error("an ending signal came while the files waited for a folder's lock") {}
    };
    static constexpr int kWaitNoticeAfter = 1;  // seconds

private:
    struct Lock {
        int fd;  // the descriptor that holds the lock
        dev_t device;
        ino_t inode;
    };
    void release() noexcept;
    static bool lockedHere(dev_t device, ino_t inode);

    std::vector<Lock> locked_;
    FolderLocks* older_ = nullptr;  // the locks this process took before, still held
};

}  // namespace sim::detail
