#include "standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <streambuf>

#include "command.h"
#include "sim/standard_descriptors.h"
#include "sim/whole_writes.h"

namespace cli {

namespace {

// Writes to a standard descriptor in blocks, whatever stands behind it
// (sim/whole_writes.h: also a pipe left non-blocking); after the first
// failure it keeps the reason and writes nothing more (the stream then
// reports bad()).
class StandardBuffer : public std::streambuf {
public:
    StandardBuffer(int fd, bool closed, char* buffer, std::size_t size)
        : buffer_(buffer), size_(size), fd_(fd), closed_(closed) {
        setp(buffer_, buffer_ + size_);
    }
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
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        if (n > 0 && error_ == 0) error_ = closed_ ? EBADF : sim::writeAll(fd_, pbase(), n);
        setp(buffer_, buffer_ + size_);
        return error_ == 0;
    }

    char* buffer_;
    std::size_t size_;
    int fd_;
    bool closed_;
    int error_ = 0;
};

// In storage of their own, made without memory from the heap and never
// destroyed: the stream library flushes the standard streams after the
// statics of this file are gone.
alignas(StandardBuffer) unsigned char outputStorage[sizeof(StandardBuffer)];
alignas(StandardBuffer) unsigned char errorStorage[sizeof(StandardBuffer)];
char outputBlock[1 << 16];
char errorBlock[1 << 12];  // messages are written out as they are made
StandardBuffer* checked = nullptr;
char outputName[4096];  // the file standard output writes to, where it is one

}  // namespace

void guardStandardOutput() {
    sim::fillClosedStandardDescriptors();
    if (!sim::closedAtStart(1)) {
        const ssize_t n = ::readlink("/proc/self/fd/1", outputName, sizeof outputName - 1);
        outputName[n > 0 && outputName[0] == '/' ? n : 0] = '\0';
    }
    checked = new (outputStorage) StandardBuffer(1, sim::closedAtStart(1), outputBlock, sizeof outputBlock);
    std::cout.rdbuf(checked);
    // Messages: one buffer for both streams of descriptor 2, written out at
    // every message (std::cerr flushes after each output) or flush.
    auto* const messages = new (errorStorage) StandardBuffer(2, false, errorBlock, sizeof errorBlock);
    std::cerr.rdbuf(messages);
    std::clog.rdbuf(messages);
}

int finishStandardOutput(const std::string& who, int code) {
    std::cout.flush();
    std::clog.flush();
    if (!checked || checked->error() == 0) return code;
    std::cerr << who << ": cannot write the output";
    if (checked->closed()) {
        std::cerr << ": standard output is closed";
    } else {
        std::cerr << " to standard output";
        if (outputName[0] != '\0') std::cerr << " (" << outputName << ")";
        std::cerr << ": " << std::strerror(checked->error());
    }
    std::cerr << "\n";
    return code == exitOk ? exitUsage : code;
}

}  // namespace cli
