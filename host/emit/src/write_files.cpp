// Writing the emitted files. Every file is written under a temporary name in
// the target folder (sim::ReplacingFile) and takes its own name only when all
// are written, so a failed emit leaves the folder as it found it.
#include <emit/sim_parity.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "sim/replacing_file.h"

namespace emit {

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Holds back, in the calling thread, the signals that ask the process to end
// (hang-up, interrupt, termination) for the lifetime of the object. One that
// came meanwhile takes effect when they are released, with its usual result.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&ending, s);
        held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &previous_) == 0;
    }
    ~EndingSignalsHeld() {
        if (held_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_{};
    bool held_ = false;
};

// What the folders and files of one call did, undone on failure: the
// temporaries are removed, then the folders the call created, innermost
// first. Nothing that existed before is touched.
class WriteTransaction {
public:
    ~WriteTransaction() {
        files_.clear();  // removes the temporaries not renamed yet
        if (done_) return;
        for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) ::rmdir(it->c_str());
    }
    void folderCreated(const std::string& path) { createdFolders_.push_back(path); }
    // Writes the text under a temporary name beside path.
    void write(const std::string& path, const std::string& text) {
        files_.push_back(std::make_unique<sim::ReplacingFile>(path));
        files_.back()->stream() << text;
        files_.back()->close();
    }
    // Gives each temporary its file's name.
    void commit() {
        for (const auto& f : files_) f->commit();
        done_ = true;
    }

private:
    std::vector<std::string> createdFolders_;
    std::vector<std::unique_ptr<sim::ReplacingFile>> files_;
    bool done_ = false;
};

// Makes the folder and its missing parents, one at a time, so that only
// those this call made are removed on failure.
void makeFolder(const std::string& folder, WriteTransaction& tx) {
    auto refuse = [&](const std::string& part, const std::string& why) {
        throw std::runtime_error("cannot create the folder " + quoted(folder) + ": " +
                                 (part == folder ? "" : quoted(part) + ": ") + why);
    };
    fs::path so_far;
    for (const fs::path& piece : fs::path(folder)) {
        so_far /= piece;
        const std::string part = so_far.string();
        if (piece.empty() || piece == "/" || piece == ".") continue;
        if (::mkdir(part.c_str(), 0777) == 0) {
            tx.folderCreated(part);
            continue;
        }
        const int err = errno;
        if (err != EEXIST) refuse(part, std::strerror(err));
        struct stat st {};
        if (::stat(part.c_str(), &st) != 0) {
            const int statErr = errno;
            std::error_code ec;
            const fs::path target = fs::read_symlink(part, ec);
            if (!ec) refuse(part, "a symbolic link to " + quoted(target.string()) + ", which does not exist");
            refuse(part, std::strerror(statErr));
        }
        if (!S_ISDIR(st.st_mode)) refuse(part, std::strerror(ENOTDIR));
    }
}

}  // namespace

std::vector<std::string> writeFiles(const std::vector<EmittedFile>& files, const std::string& folder)
{
    // A hang-up, interrupt or termination waits until the files have their
    // names or the clean-up is done (the transaction ends first), so it
    // never leaves a temporary or half the files renamed.
    const EndingSignalsHeld held;
    WriteTransaction tx;
    makeFolder(folder, tx);
    std::vector<std::string> paths;
    for (const EmittedFile& file : files) {
        paths.push_back((fs::path(folder) / file.name).string());
        tx.write(paths.back(), file.text);
    }
    // Only a change to the folder since the checks above can make a rename
    // fail; the files renamed before it keep their new text.
    tx.commit();
    return paths;
}

}  // namespace emit
