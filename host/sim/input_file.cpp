#include "input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sim::detail {

namespace {
std::string systemReason(int err, const char* fallback) { return err != 0 ? std::strerror(err) : fallback; }
}  // namespace

std::ifstream openInputFile(const std::string& path, const std::string& kind) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) throw std::runtime_error("no such file");
        throw std::runtime_error("cannot open the file: " + systemReason(errno, "unknown reason"));
    }
    if (S_ISDIR(info.st_mode)) throw std::runtime_error("is a directory, not " + kind);
    if (!S_ISREG(info.st_mode)) throw std::runtime_error("is not a regular file");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the file: " + systemReason(errno, "unknown reason"));
    return in;
}

std::string readFailure() { return "cannot read the file: " + systemReason(errno, "read error"); }

}  // namespace sim::detail
