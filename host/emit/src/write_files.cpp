// Writing the emitted files. Every file is written under a temporary name in
// the target folder and takes its own name only when all are written, so a
// failed emit leaves the folder as it found it.
#include <emit/sim_parity.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace emit {

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

[[noreturn]] void cannotWrite(const std::string& path, int err) {
    throw std::runtime_error("cannot write " + quoted(path) + ": " + std::strerror(err));
}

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

// Refuses a file name that holds a folder or a file the user may not write
// (a read-only file stays the user's, even where the folder would let a
// rename replace it); returns the mode an existing file keeps, or -1.
int checkTarget(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) cannotWrite(path, EISDIR);
    if (::access(path.c_str(), W_OK) != 0) cannotWrite(path, errno);
    return static_cast<int>(st.st_mode & 07777);
}

// Writes text to a new file beside path, with a name no other file has;
// the transaction keeps that name.
void writeTemporary(const std::string& path, const std::string& text, int mode, WriteTransaction& tx) {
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
        if (err == 0 && mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) err = errno;
        if (::close(fd) != 0 && err == 0) err = errno;
        if (err != 0) cannotWrite(path, err);
        return;
    }
}

}  // namespace

std::vector<std::string> writeFiles(const std::vector<EmittedFile>& files, const std::string& folder)
{
    WriteTransaction tx;
    makeFolder(folder, tx);
    std::vector<std::string> paths;
    std::vector<int> keptModes;
    for (const EmittedFile& file : files) {
        paths.push_back((fs::path(folder) / file.name).string());
        keptModes.push_back(checkTarget(paths.back()));
    }
    for (std::size_t i = 0; i < files.size(); ++i) writeTemporary(paths[i], files[i].text, keptModes[i], tx);
    // Only a change to the folder since the checks above can make a rename
    // fail; the files renamed before it keep their new text.
    for (std::size_t i = 0; i < files.size(); ++i) tx.rename(i, paths[i]);
    tx.commit();
    return paths;
}

}  // namespace emit
