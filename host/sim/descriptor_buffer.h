// A buffered stream onto a file descriptor (see replacing_file.h).
#pragma once

#include <array>
#include <streambuf>

namespace sim::detail {

// A buffered stream onto a file descriptor that keeps the first failure.
// Line by line, it writes out each line as it ends, after what the
// program's own stream of that descriptor holds.
class DescriptorBuffer : public std::streambuf {
public:
    DescriptorBuffer(int fd, bool lineByLine);
    int failure() const { return failure_; }
    // Writes out what is buffered; false once a write has failed.
    bool drain();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void reset();
    void flushProgramStream() const;

    int fd_;
    bool lineByLine_;
    int failure_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace sim::detail
