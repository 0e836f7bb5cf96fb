// A file that takes its name only when it is whole. The text is written to a
// hidden temporary beside the target and renamed onto the target when the
// writer commits it, so that the target holds either what it held before or
// the whole new text, never a part of it, and two writers at once leave one
// writer's whole text. A temporary that is not committed is removed when its
// writer goes, and also when a hang-up, interrupt or termination signal ends
// the process meanwhile.
//
// The folder is reached by its own path and the files by their names in it,
// so a name that fits the folder's limit is written whatever the length of
// the path before it; the temporary's name is cut to fit that limit too.
//
// The sinks of a run and `corvan emit` write their files through it.
#pragma once

#include <signal.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace sim {

// "cannot write 'PATH': REASON", with the system's reason (and, for a name
// too long, the folder's limit).
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::string& path, int error, const std::string& detail = "");
    ~FileWriteError() override;
    std::string reason() const;  // the system's reason alone

private:
    int error_;  // an errno value
};

// ".NAME.PID.K.tmp" for a file NAME, NAME cut (at a character boundary) so
// that the whole is at most nameMax bytes.
std::string temporaryName(const std::string& name, long pid, int k, std::size_t nameMax);

// Holds back, in the calling thread, the signals that ask the process to end
// (hang-up, interrupt, termination) for the lifetime of the object. One that
// came meanwhile takes effect when they are released, with its usual result.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
    bool held_ = false;
};

class ReplacingFile {
public:
    // Checks the target and makes the temporary. A name longer than its
    // folder takes, a target that is a folder, or a file the process may not
    // write is refused (FileWriteError), as is a temporary that cannot be
    // made (a folder that does not exist or cannot be written). A target
    // that exists and is no regular file (a device such as /dev/null, a
    // pipe) takes the text as it comes instead; commit then has nothing to
    // rename. The path is used as given: a symbolic link named by it is
    // replaced, not followed.
    explicit ReplacingFile(const std::string& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Where the text goes, buffered; a failed write is kept for close().
    std::ostream& stream();
    // Writes out what is buffered, gives a file that replaces another the
    // other's mode (and its owner and group as far as the process may) and
    // closes it. Throws FileWriteError for any write that failed.
    void close();
    // Gives the closed temporary the target's name. Throws FileWriteError.
    void commit();

    const std::string& target() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
