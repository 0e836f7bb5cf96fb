// A file that takes its name only when it is whole. The text is written to a
// hidden temporary beside the target and renamed onto the target when the
// writer commits it, so that the target holds either what it held before or
// the whole new text, never a part of it, and two writers at once leave one
// writer's whole text. The temporary is private from its making (mode 0600,
// or the replaced file's mode where that is narrower) and takes the mode
// (and owner and group, as far as the process may) of the file it replaces
// just before the rename. A temporary that is not committed is removed when
// its writer goes, and also when an ending signal ends the process meanwhile
// (sim/ending_signals.h).
//
// The folder is reached by its own path and the files by their names in it,
// so a name that fits the folder's limit is written whatever the length of
// the path before it; the temporary's name is cut to fit that limit too.
//
// The sinks of a run and `corvan emit` write their files through it, and
// commit each its files together (commitTogether).
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/ending_signals.h"

namespace sim {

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

// ".NAME.PID.K.tmp" for a file NAME, NAME cut (at a character boundary) so
// that the whole is at most nameMax bytes.
std::string temporaryName(const std::string& name, long pid, int k, std::size_t nameMax);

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
        // is replaced by the regular file (the file it names, neither opened
        // nor changed, passes on its mode, owner and group where it is a
        // regular file); a device, FIFO or socket at the name is refused.
        asNamed,
    };

    // Checks the target and makes the temporary; nothing here opens an
    // existing file that could keep the call waiting. A name longer than its
    // folder takes, a target that is a folder, a file the process may not
    // write, and a file whose rename the folder would refuse (a sticky
    // folder's file of another user, an append-only folder or file) are
    // refused (FileWriteError), as is a temporary that cannot be made (a
    // folder that does not exist or cannot be written).
    ReplacingFile(const std::string& path, Target target);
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
    // Gives the finished temporary the target's name.
    void rename();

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

// Gives the files their names together: every one is written out, takes its
// lasting mode and is closed before the first rename, so that a write that
// fails (a full disk) finds no file replaced; the renames then follow one
// another with the ending signals held, so that a signal that comes
// meanwhile takes effect once every file has its name. Throws CommitFailure
// for the first file that fails; a rename that fails (only a change to the
// folders since the files were made can make one fail) leaves the files
// renamed before it new and the others as they were.
void commitTogether(const std::vector<ReplacingFile*>& files);

}  // namespace sim
