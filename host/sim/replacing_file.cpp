// Files written under a temporary name and renamed into place (see
// sim/replacing_file.h).
#include "sim/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <streambuf>

namespace sim {

FileWriteError::FileWriteError(const std::string& path, int error)
    : std::runtime_error("cannot write '" + path + "': " + std::strerror(error)), error_(error) {}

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

// ---- Names ----------------------------------------------------------------------
// The hidden name of a target's temporary, in the target's folder; attempt
// counts the names already taken.
std::string temporaryPath(const fs::path& target, int attempt) {
    const std::string name =
        "." + target.filename().string() + "." + std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
    return (target.parent_path() / name).string();
}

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
TargetCheck checkTarget(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) throw FileWriteError(path, EISDIR);
    if (::access(path.c_str(), W_OK) != 0) throw FileWriteError(path, errno);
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

struct ReplacingFile::Impl {
    std::string target;
    std::string temporary;  // empty when written in place, or once renamed or removed
    std::optional<KeptAttributes> kept;
    int fd = -1;
    std::atomic<const char*>* cleanupSlot = nullptr;
    std::unique_ptr<DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> out;

    void forgetTemporary() {
        if (cleanupSlot) cleanupSlot->store(nullptr);
        cleanupSlot = nullptr;
        temporary.clear();
    }
};

ReplacingFile::ReplacingFile(const std::string& target) : impl_(std::make_unique<Impl>()) {
    Impl& f = *impl_;
    f.target = target;
    const TargetCheck check = checkTarget(target);
    f.kept = check.kept;
    if (check.inPlace) {
        f.fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (f.fd < 0) throw FileWriteError(target, errno);
    } else {
        for (int attempt = 0; f.fd < 0; ++attempt) {
            const std::string temp = temporaryPath(fs::path(target), attempt);
            f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (f.fd < 0 && errno == EEXIST) continue;
            if (f.fd < 0) throw FileWriteError(target, errno);
            f.temporary = temp;
        }
        f.cleanupSlot = rememberTemporary(f.temporary.c_str());
    }
    f.buffer = std::make_unique<DescriptorBuffer>(f.fd);
    f.out = std::make_unique<std::ostream>(f.buffer.get());
}

ReplacingFile::~ReplacingFile() {
    Impl& f = *impl_;
    if (f.fd >= 0) ::close(f.fd);
    if (!f.temporary.empty()) {
        const std::string temp = f.temporary;
        f.forgetTemporary();
        ::unlink(temp.c_str());
    }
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
    if (::rename(f.temporary.c_str(), f.target.c_str()) != 0) throw FileWriteError(f.target, errno);
    f.forgetTemporary();
}

const std::string& ReplacingFile::target() const { return impl_->target; }

}  // namespace sim
