// A file that takes its name only when it is whole. The text is written to a
// hidden temporary beside the target and renamed onto the target when the
// writer commits it, so that the target holds either what it held before or
// the whole new text, never a part of it, and two writers at once leave one
// writer's whole text. No hidden name of a file takes a name that a file of
// its group (the sinks of a run, the files of an emit) comes to. The
// temporary is private from its making (mode 0600, or the replaced file's
// mode where that is narrower) and takes the mode (and owner and group, as
// far as the process may) of the file it replaces just before the rename. A
// temporary that is not committed is removed when its writer goes, and also
// when an ending signal ends the process meanwhile (sim/ending_signals.h).
//
// The folder is held open from the start and the files reached by their
// names in it, so a name that fits the folder's limit is written whatever
// the length of the path before it, and every step happens in that one
// folder; the temporary's name is cut to fit that limit too.
//
// The sinks of a run and `corvan emit` write their files through it, and
// commit each its files together (commitTogether).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "sim/ending_signals.h"

namespace sim {

namespace detail {
class Replacement;
struct HeldFolder;
class FolderLocks;
}
class TargetNames;

// "cannot write 'PATH': REASON", with the system's reason and, where it
// helps, why (for a name too long, the folder's limit).
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::string& path, int error, const std::string& detail = "");
    // With a reason in words of its own, not the system's.
    static FileWriteError because(const std::string& path, const std::string& reason);
    ~FileWriteError() override;
    std::string reason() const;  // the reason and why, without the path

private:
    FileWriteError(const std::string& path, const std::string& reason);
    std::string reason_;
};

class ReplacingFile {
public:
    // What the path names, and what happens to what stands there.
    enum class Target {
        // A run's sink: a symbolic link is followed to the file it names. A
        // file that exists and is no regular file (a device, a FIFO) takes
        // the text in place: it is opened without waiting (a FIFO no process
        // reads is refused), and nothing is renamed. One of the process's
        // open streams (own_stream.h: /dev/stdout, /dev/fd/3, the file
        // standard output writes to) takes the text through its descriptor,
        // after what the program's own stream of that descriptor holds, and
        // is never replaced (a standard one that was closed when the process
        // began is refused as not open, sim/standard_descriptors.h). Both
        // take each line as it ends, whole, in one write: an ending signal
        // leaves no part of a line (sim/whole_writes.h).
        followed,
        // An emitted file: the name itself is replaced. A symbolic link there
        // is replaced by the regular file, whatever it names, and only the
        // link is checked (the file it names, neither opened nor changed,
        // passes on its mode, owner and group where it is a regular file); a
        // device, FIFO or socket at the name is refused.
        asNamed,
    };

    // Checks the target and makes the temporary; nothing here opens an
    // existing file that could keep the call waiting. A name longer than its
    // folder takes, a target that is a folder, a file the process may not
    // write, a file whose rename the folder would refuse (a sticky folder's
    // file of another user, an append-only folder or file), and a file that
    // could not be kept under a hidden name while the files of the group
    // take their names (see commitTogether) are refused (FileWriteError), as
    // is a temporary that cannot be made (a folder that does not exist or
    // cannot be written). `group`: the names the files of the group come to,
    // which no hidden name of this file takes (null: none).
    ReplacingFile(const std::string& path, Target target, std::shared_ptr<const TargetNames> group);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where the text goes, buffered; a failed write is kept for flush().
    std::ostream& stream();
    // Writes out what is buffered. Throws FileWriteError for any write that
    // failed (a full disk, a file-size limit).
    void flush();
    // A write has failed (flush() then throws), without writing anything.
    bool writeFailed() const;

    const std::string& path() const;

private:
    friend void commitTogether(const std::vector<ReplacingFile*>& files);
    // Flushes, gives the temporary its lasting mode (owner, group) and closes it.
    void finish();
    // The name the file takes and the steps that give it; null for a file
    // written in place.
    detail::Replacement* replacement() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The commit of files that change together, file i of `files` failing.
class CommitFailure : public FileWriteError {
public:
    CommitFailure(std::size_t index, bool renaming, const FileWriteError& e);
    ~CommitFailure() override;
    std::size_t index() const { return index_; }
    bool renaming() const { return renaming_; }  // else its text could not be written out

private:
    std::size_t index_;
    bool renaming_;
};

// The names that the files of one group come to, also where no file has
// one yet: a name in a folder, the folder known by its device and inode.
class TargetNames {
public:
    // The name the file `path` comes to (Target::followed: through symbolic
    // links); nothing for a path that names no file in a folder that exists,
    // or one written in place.
    void add(const std::string& path, ReplacingFile::Target target);
    bool has(dev_t folderDevice, ino_t folderInode, const std::string& name) const;

private:
    std::set<std::tuple<dev_t, ino_t, std::string>, std::less<>> names_;  // looked up without taking memory
};

// Gives the files their names together, all or none: every one is written
// out, takes its lasting mode and is closed before the first rename, so that
// a write that fails (a full disk) finds no file replaced. Then each folder
// is locked (folder_locks.h, unless a CommitTurn holds it already): another
// process of this program that commits into one of them waits until this
// commit has ended, its put-back included, and this one waits so for
// another's, or for any process that holds such a lock on the folder,
// saying so once the wait lasts (sim/commit_notices.h). An ending signal
// that comes while it waits, also one the caller holds back, ends the wait
// with no file renamed: it takes effect at once where the caller lets the
// ending signals through, else once it does (what is thrown meanwhile only
// unwinds the caller). Then, with the
// ending signals held, each name is checked again as at the start, each file
// that stands at a name is kept under a hidden name beside it, and the
// temporaries take their names; then each folder's path is checked to lead
// still to the folder held. A rename that fails, or a folder no longer at
// its path (only a change to the folders during the run does either), puts
// every file renamed back, where its name still holds the new file (a file
// another process gave the name meanwhile stays), and the kept files are
// removed. A signal that comes meanwhile takes effect once every file is
// new, or every file is as it was. Throws CommitFailure for the file that
// fails, saying what became of each file where one was not put back (the
// earlier file then stays under its hidden name, which the message names).
// A kept file that cannot be removed (its look or removal fails) stays,
// with a warning (sim/commit_notices.h) that names it and says why.
void commitTogether(const std::vector<ReplacingFile*>& files);

// This process's turn to give files their names in a folder, taken before
// any of its files there is made: the folder's lock, waited for as
// commitTogether waits (an ending signal ends the wait, also one the caller
// holds back), and held while the object lives, so that a process that
// waits here has made nothing yet that could be left behind, whatever ends
// it. commitTogether takes no second lock on the folder. None is taken for
// a folder that cannot be opened or locked (commitTogether then finds it
// so, or the making of the files fails).
class CommitTurn {
public:
    explicit CommitTurn(const std::string& folder);
    ~CommitTurn();
    CommitTurn(const CommitTurn&) = delete;
    CommitTurn& operator=(const CommitTurn&) = delete;

private:
    std::shared_ptr<const detail::HeldFolder> folder_;
    std::unique_ptr<detail::FolderLocks> locks_;
};

}  // namespace sim
