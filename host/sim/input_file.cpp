/*
 * Checks a path with stat, then opens it and reads through the raw descriptor that InputFile owns.
 * openInputFile throws before a descriptor exists or returns the object whose destructor closes
 * it. readAll repeats read until it gives 0 bytes.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sim::detail {

namespace {
std::string systemReason(int err, const char* fallback) { return err != 0 ? std::strerror(err) : fallback; }
}  // namespace

InputFile::~InputFile() { close(); }

// The reset to -1 lets the destructor run after an explicit close without closing the descriptor
// number twice.
void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t InputFile::read(char* data, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd_, data, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        // EINTR means a signal came before any byte was read, so the loop repeats the call with
        // nothing lost.
        if (errno != EINTR) throw std::runtime_error(readFailure());
    }
}

std::string InputFile::readAll() {
    std::string text;
    for (std::size_t size = 0;;) {
        // Short reads do not end the loop: 65536, 100 and 0 bytes take size to 65536, then 65636,
        // where it stays.
        text.resize(size + 65536);
        const std::size_t got = read(text.data() + size, 65536);
        size += got;
        text.resize(size);
        if (got == 0) return text;
    }
}

InputFile openInputFile(const std::string& path, const std::string& kind) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) throw std::runtime_error("no such file");
        throw std::runtime_error("cannot open the file: " + systemReason(errno, "unknown reason"));
    }
    if (S_ISDIR(info.st_mode)) throw std::runtime_error("is a directory, not " + kind);
    if (!S_ISREG(info.st_mode)) throw std::runtime_error("is not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the file: " + systemReason(errno, "unknown reason"));
    return InputFile(fd);
}

std::string readFailure() { return "cannot read the file: " + systemReason(errno, "read error"); }

}  // namespace sim::detail
