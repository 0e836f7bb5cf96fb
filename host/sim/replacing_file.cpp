// Files written under a temporary name and renamed into place (see
// sim/replacing_file.h).
#include "sim/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <streambuf>

namespace sim {

FileWriteError::FileWriteError(const std::string& path, int error, const std::string& detail)
    : std::runtime_error("cannot write '" + path + "': " + std::strerror(error) + detail), error_(error) {}

FileWriteError::~FileWriteError() = default;

std::string FileWriteError::reason() const { return std::strerror(error_); }

namespace {

namespace fs = std::filesystem;

// ---- Temporaries removed when an ending signal ends the process ----------------
// A fixed table that a signal handler may read: each slot holds the name of
// a live temporary or null. The handler removes the files named there and
// lets the signal end the process with its usual result.
constexpr std::size_t kCleanupSlots = 4096;
std::array<std::atomic<const char*>, kCleanupSlots> liveTemporaries{};

extern "C" void removeTemporariesAndEnd(int sig) {
    for (auto& slot : liveTemporaries)
        if (const char* path = slot.load()) ::unlink(path);
    // The action was reset to the default as the handler began.
    ::raise(sig);
}

// Installed once, for each ending signal the process leaves at its default
// action (an ignored or handled signal stays as it is).
void installCleanupOnEndingSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int s : {SIGHUP, SIGINT, SIGTERM}) {
            struct sigaction current {};
            if (::sigaction(s, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction cleanup {};
            cleanup.sa_handler = &removeTemporariesAndEnd;
            sigemptyset(&cleanup.sa_mask);
            cleanup.sa_flags = SA_RESETHAND;
            ::sigaction(s, &cleanup, nullptr);
        }
    });
}

// Puts a temporary's name in the table (not at all when every slot is taken:
// the file is then left behind by a signal, as without the table).
std::atomic<const char*>* rememberTemporary(const char* path) {
    installCleanupOnEndingSignals();
    for (auto& slot : liveTemporaries) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path)) return &slot;
    }
    return nullptr;
}

// ---- Folders -------------------------------------------------------------------
// Closes a file descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// ---- Targets --------------------------------------------------------------------
// What a replaced file passes on to the file that takes its name.
struct KeptAttributes {
    mode_t mode;
    uid_t owner;
    gid_t group;
};

struct TargetCheck {
    std::optional<KeptAttributes> kept;  // of an existing regular file
    bool inPlace = false;                // an existing file that is no regular file
};

// Refuses a target that holds a folder or a file the process may not write
// (a read-only file stays the user's, even where the folder would let a
// rename replace it).
TargetCheck checkTarget(int dir, const std::string& name, const std::string& path) {
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, 0) != 0) {
        if (errno == ENOENT) return {};
        throw FileWriteError(path, errno);
    }
    if (S_ISDIR(st.st_mode)) throw FileWriteError(path, EISDIR);
    if (::faccessat(dir, name.c_str(), W_OK, 0) != 0) throw FileWriteError(path, errno);
    if (!S_ISREG(st.st_mode)) return {std::nullopt, true};
    return {KeptAttributes{static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid}, false};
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

// A buffered stream onto a file descriptor that keeps the first failure.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int failure() const { return failure_; }
    // Writes out what is buffered; false once a write has failed.
    bool drain() {
        const char* at = pbase();
        while (failure_ == 0 && at < pptr()) {
            const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
            if (n < 0 && errno != EINTR) failure_ = errno;
            if (n > 0) at += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return failure_ == 0;
    }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    int fd_;
    int failure_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace

std::string temporaryName(const std::string& name, long pid, int k, std::size_t nameMax) {
    const std::string tail = "." + std::to_string(pid) + "." + std::to_string(k) + ".tmp";
    std::size_t keep = name.size();
    if (1 + keep + tail.size() > nameMax) keep = nameMax > 1 + tail.size() ? nameMax - 1 - tail.size() : 0;
    // not inside a UTF-8 sequence
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + tail;
}

struct ReplacingFile::Impl {
    std::string target;
    std::string folder, name;  // the target's folder and its name there
    std::string temporary;     // a name in folder; empty when written in place, or once renamed or removed
    std::string temporaryPath; // folder/temporary, for the signal clean-up
    std::optional<KeptAttributes> kept;
    int fd = -1;
    std::atomic<const char*>* cleanupSlot = nullptr;
    std::unique_ptr<DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> out;

    int openFolder() const {
        const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) throw FileWriteError(target, errno);
        return dir;
    }
    void forgetTemporary() {
        if (cleanupSlot) cleanupSlot->store(nullptr);
        cleanupSlot = nullptr;
        temporary.clear();
    }
};

ReplacingFile::ReplacingFile(const std::string& target) : impl_(std::make_unique<Impl>()) {
    Impl& f = *impl_;
    f.target = target;
    const fs::path p(target);
    f.name = p.filename().string();
    f.folder = p.has_parent_path() ? p.parent_path().string() : ".";
    if (f.name.empty() || f.name == "." || f.name == "..") throw FileWriteError(target, EISDIR);
    const Descriptor dir{f.openFolder()};
    const long limit = ::fpathconf(dir.fd, _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
    if (f.name.size() > nameMax)
        throw FileWriteError(target, ENAMETOOLONG,
                             " (a name in this folder has at most " + std::to_string(nameMax) + " bytes, this one has " +
                                 std::to_string(f.name.size()) + ")");
    const TargetCheck check = checkTarget(dir.fd, f.name, target);
    f.kept = check.kept;
    if (check.inPlace) {
        f.fd = ::openat(dir.fd, f.name.c_str(), O_WRONLY | O_CLOEXEC);
        if (f.fd < 0) throw FileWriteError(target, errno);
    } else {
        for (int attempt = 0; f.fd < 0; ++attempt) {
            const std::string temp = temporaryName(f.name, static_cast<long>(::getpid()), attempt, nameMax);
            // Made and remembered with the ending signals held, so that one
            // never leaves it behind.
            const EndingSignalsHeld held;
            f.fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (f.fd < 0 && errno == EEXIST) continue;
            if (f.fd < 0) throw FileWriteError(target, errno);
            f.temporary = temp;
            f.temporaryPath = (fs::path(f.folder) / temp).string();
            f.cleanupSlot = rememberTemporary(f.temporaryPath.c_str());
        }
    }
    f.buffer = std::make_unique<DescriptorBuffer>(f.fd);
    f.out = std::make_unique<std::ostream>(f.buffer.get());
}

ReplacingFile::~ReplacingFile() {
    Impl& f = *impl_;
    if (f.fd >= 0) ::close(f.fd);
    if (f.temporary.empty()) return;
    const std::string temp = f.temporary;
    f.forgetTemporary();
    const int dir = ::open(f.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::unlinkat(dir, temp.c_str(), 0);
    ::close(dir);
}

std::ostream& ReplacingFile::stream() { return *impl_->out; }

void ReplacingFile::close() {
    Impl& f = *impl_;
    if (f.fd < 0) return;
    f.buffer->drain();
    int err = f.buffer->failure();
    if (err == 0 && f.kept) err = keepAttributes(f.fd, *f.kept);
    if (::close(f.fd) != 0 && err == 0) err = errno;
    f.fd = -1;
    if (err != 0) throw FileWriteError(f.target, err);
}

void ReplacingFile::commit() {
    close();
    Impl& f = *impl_;
    if (f.temporary.empty()) return;
    const Descriptor dir{f.openFolder()};
    if (::renameat(dir.fd, f.temporary.c_str(), dir.fd, f.name.c_str()) != 0) throw FileWriteError(f.target, errno);
    f.forgetTemporary();
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&ending, s);
    held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &previous_) == 0;
}

EndingSignalsHeld::~EndingSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

const std::string& ReplacingFile::target() const { return impl_->target; }

}  // namespace sim
