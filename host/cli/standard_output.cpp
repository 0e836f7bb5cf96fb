#include "standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "command.h"

namespace cli {

namespace {

// Writes to file descriptor 1 in blocks; after the first failure it keeps
// the reason and writes nothing more (the stream then reports bad()).
class CheckedOutputBuffer : public std::streambuf {
public:
    explicit CheckedOutputBuffer(bool closed) : closed_(closed) { setp(buffer_, buffer_ + sizeof buffer_); }
    int error() const { return error_; }
    bool closed() const { return closed_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* p = pbase();
        std::size_t n = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        if (n > 0 && error_ == 0 && closed_) error_ = EBADF;
        while (n > 0 && error_ == 0) {
            const ssize_t w = ::write(1, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                error_ = w < 0 ? errno : EIO;
                break;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return error_ == 0;
    }

    char buffer_[1 << 16];
    bool closed_;
    int error_ = 0;
};

// Never destroyed: the stream library flushes std::cout after the statics
// of this file are gone.
CheckedOutputBuffer* checked = nullptr;
std::string outputName;  // the file standard output writes to, where it is one

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace

void guardStandardOutput() {
    const bool stdoutClosed = !isOpen(1);
    for (int fd = 0; fd <= 2; ++fd) {
        if (isOpen(fd)) continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    if (!stdoutClosed) {
        char target[4096];
        const ssize_t n = ::readlink("/proc/self/fd/1", target, sizeof target - 1);
        if (n > 0 && target[0] == '/') outputName.assign(target, static_cast<std::size_t>(n));
    }
    checked = new CheckedOutputBuffer(stdoutClosed);
    std::cout.rdbuf(checked);
}

int finishStandardOutput(const std::string& who, int code) {
    std::cout.flush();
    if (!checked || checked->error() == 0) return code;
    std::cerr << who << ": cannot write the output";
    if (checked->closed()) std::cerr << ": standard output is closed";
    else std::cerr << " to standard output" << (outputName.empty() ? "" : " (" + outputName + ")") << ": " << std::strerror(checked->error());
    std::cerr << "\n";
    return code == exitOk ? exitUsage : code;
}

}  // namespace cli
