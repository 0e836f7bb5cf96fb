// Writing the emitted files. Every file is written under a temporary name in
// the target folder and takes its own name only when all are written, so a
// failed emit leaves the folder as it found it.
#include <emit/sim_parity.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace emit {

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

[[noreturn]] void cannotWrite(const std::string& path, int err) {
    throw std::runtime_error("cannot write " + quoted(path) + ": " + std::strerror(err));
}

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
        if (done_) return;
        for (const std::string& t : temporaries_)
            if (!t.empty()) ::unlink(t.c_str());
        for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) ::rmdir(it->c_str());
    }
    void folderCreated(const std::string& path) { createdFolders_.push_back(path); }
    void temporaryWritten(const std::string& path) { temporaries_.push_back(path); }
    // Gives temporary i its file's name.
    void rename(std::size_t i, const std::string& path) {
        if (::rename(temporaries_[i].c_str(), path.c_str()) != 0) cannotWrite(path, errno);
        temporaries_[i].clear();
    }
    void commit() { done_ = true; }

private:
    std::vector<std::string> createdFolders_;
    std::vector<std::string> temporaries_;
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

// What a replaced file passes on to the file that takes its name.
struct KeptAttributes {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// Refuses a file name that holds a folder or a file the user may not write
// (a read-only file stays the user's, even where the folder would let a
// rename replace it); returns what an existing file passes on (that of a
// symbolic link's target, for a link).
std::optional<KeptAttributes> checkTarget(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    if (S_ISDIR(st.st_mode)) cannotWrite(path, EISDIR);
    if (::access(path.c_str(), W_OK) != 0) cannotWrite(path, errno);
    return KeptAttributes{static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// Gives an open file the kept owner and group, or the group alone, as far
// as the process may (only root gives a file away); then the kept mode, set
// last as a change of owner may clear the set-id bits. Returns 0 or errno.
int keepAttributes(int fd, const KeptAttributes& kept) {
    const auto mayNot = [] { return errno == EPERM || errno == EINVAL; };
    if (::fchown(fd, kept.owner, kept.group) != 0) {
        if (!mayNot()) return errno;
        if (::fchown(fd, static_cast<uid_t>(-1), kept.group) != 0 && !mayNot()) return errno;
    }
    return ::fchmod(fd, kept.mode) == 0 ? 0 : errno;
}

// Writes text to a new file beside path, with a name no other file has;
// the transaction keeps that name.
void writeTemporary(const std::string& path, const std::string& text, const std::optional<KeptAttributes>& kept,
                    WriteTransaction& tx) {
    const fs::path p(path);
    for (int k = 0;; ++k) {
        const std::string temp =
            (p.parent_path() / ("." + p.filename().string() + "." + std::to_string(::getpid()) + "." + std::to_string(k) + ".tmp"))
                .string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) cannotWrite(path, errno);
        tx.temporaryWritten(temp);
        int err = 0;
        for (std::size_t at = 0; at < text.size() && err == 0;) {
            const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
            if (n < 0 && errno != EINTR) err = errno;
            if (n > 0) at += static_cast<std::size_t>(n);
        }
        if (err == 0 && kept) err = keepAttributes(fd, *kept);
        if (::close(fd) != 0 && err == 0) err = errno;
        if (err != 0) cannotWrite(path, err);
        return;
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
    std::vector<std::optional<KeptAttributes>> kept;
    for (const EmittedFile& file : files) {
        paths.push_back((fs::path(folder) / file.name).string());
        kept.push_back(checkTarget(paths.back()));
    }
    for (std::size_t i = 0; i < files.size(); ++i) writeTemporary(paths[i], files[i].text, kept[i], tx);
    // Only a change to the folder since the checks above can make a rename
    // fail; the files renamed before it keep their new text.
    for (std::size_t i = 0; i < files.size(); ++i) tx.rename(i, paths[i]);
    tx.commit();
    return paths;
}

}  // namespace emit
