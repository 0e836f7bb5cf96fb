// One name in a folder that a file written under a hidden name takes: what
// stands at the name, checked at the start; the temporary; and the steps of
// the commit, each of which can be undone (see sim/replacing_file.h).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "folder_path_check.h"
#include "held_folder.h"
#include "temporary_cleanup.h"

namespace sim {
class TargetNames;
}

namespace sim::detail {

// ".NAME.PID.K<suffix>" for a file NAME, NAME cut (at a character boundary)
// so that the whole is at most nameMax bytes.
std::string hiddenName(const std::string& name, long pid, int k, const char* suffix, std::size_t nameMax);

// The kind of a file that is no regular file, for a message ("a FIFO").
const char* fileKind(mode_t mode);

class Replacement {
public:
    // Checks what stands at `name` in `folderPath` and makes the temporary,
    // open for writing (descriptor()); a file that stands there is given a
    // second name and the name taken away again, so that a file that cannot
    // be kept so (nor by an exchange of names) is refused now. asNamed: a
    // symbolic link at the name is replaced itself, and only the link is
    // checked. No hidden name takes one
    // of `taken` (may be null). Throws FileWriteError naming `path`.
    Replacement(const std::string& path, const std::string& folderPath, const std::string& name, bool asNamed,
                std::shared_ptr<const TargetNames> taken);
    // Removes the temporary, and a kept copy of a file that still has its name.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    int descriptor() const { return fd_; }
    // The folder the file takes its name in.
    const HeldFolder& folder() const { return *folder_; }
    // Gives the open temporary its lasting mode, and the owner and group of
    // the file it replaces where the process may: 0 or errno.
    int giveLastingAttributes(int fd) const;

    // The steps of the commit, taken with the ending signals held.
    // The name may still be replaced as at the start, and the temporary is
    // the one made here (FileWriteError).
    void check() const;
    // The file that stands at the name, if any, is kept under a hidden name
    // (FileWriteError).
    void keep();
    // The temporary takes the name (FileWriteError).
    void rename();
    // After rename(): the folder's path still leads to the folder the file
    // took its name in (FileWriteError, saying why not: folder_path_check.h).
    void recheckFolder() const;
    // After rename(): the name holds what it held before, the earlier file
    // or nothing, where it still holds this file's new file; a file that
    // another process put there meanwhile stays. True where the name holds
    // what it held before and nothing else is left to say (afterPutBack()).
    bool putBack();
    // What the name holds after putBack(), in words ("as it was", "new (its
    // earlier file stays as '...': ...)"), naming the hidden paths of what
    // stays hidden.
    std::string afterPutBack() const;
    // Removes the kept copy of a committed file, where it still holds the
    // earlier file (a look or a removal that a signal interrupts is made
    // again). Where it cannot be looked at or removed, it stays, and a
    // warning (sim/commit_notices.h) names it and says why.
    void dropKept();

private:
    enum class Keeping { nothing, linked, exchanged };

    std::string folderChild(const std::string& name) const;
    bool isTaken(const std::string& name) const;
    void makeTemporary(std::size_t nameMax);
    void probeKeeping(std::size_t nameMax) const;
    void requireOwnTemporary() const;
    void forgetTemporary();
    // Removes the temporary, and a kept copy of a file that still has its name.
    void removeOwnNames() noexcept;
    int rememberKept();
    FolderPath folderAsNamed() const;
    void requireFolderAtPath(const char* when) const;
    bool swapBack();
    void nameAway();
    bool takeAwayNew();

    std::string path_;  // as given, for messages
    std::string folderPath_, name_;
    bool asNamed_;
    std::shared_ptr<const TargetNames> taken_;
    std::shared_ptr<const HeldFolder> folder_;
    std::string folderWasAt_;  // where the folder was when held
    bool checkNamed_ = false;  // the folder's path is checked as the file's path names it
    std::size_t nameMax_ = 255;

    struct Attributes {
        mode_t mode;
        uid_t owner;
        gid_t group;
        bool giveOwner = false;  // the temporary is another user's, and the process may give it
        bool giveGroup = false;
    };
    std::optional<Attributes> kept_;  // of the regular file the temporary replaces
    mode_t newFileMode_ = 0666;

    int fd_ = -1;               // the temporary's, handed to the writer, which closes it
    std::string temporary_;     // its name; "" once renamed or removed
    LiveTemporary live_{-1, nullptr, 0, 0};  // the temporary, for the signal clean-up and to know it again
    std::atomic<const LiveTemporary*>* cleanupSlot_ = nullptr;

    Keeping keeping_ = Keeping::nothing;
    std::string keptName_;  // the earlier file's hidden name while the commit lasts
    dev_t keptDevice_ = 0;  // the earlier file, as kept
    ino_t keptInode_ = 0;
    bool renamed_ = false;
    std::string away_;  // a new file's name to be taken away to, chosen by keep()
    int awayK_ = 0;

    // What putBack() left at the name.
    enum class After { asItWas, isNew, another };
    After after_ = After::asItWas;
    int putBackError_ = 0;  // isNew: why it stays new (0: its kept copy was replaced or removed meanwhile)
    std::string aside_;     // a file another process put at the name, left under this hidden name
};

}  // namespace sim::detail
