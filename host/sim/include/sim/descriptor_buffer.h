// A buffered stream onto a file descriptor (see replacing_file.h).
#pragma once

#include <memory>
#include <streambuf>
#include <string>

namespace sim::detail {

// A stream onto a file descriptor that keeps the first failure. In blocks,
// it writes out 64 KiB as they fill. By lines, it writes each line as it
// ends, whole, in one write (sim/whole_writes.h), after what the program's
// own stream of that descriptor holds (std::cout for descriptor 1,
// std::clog for 2).
class DescriptorBuffer : public std::streambuf {
public:
    enum class Writes { inBlocks, byLines };
    DescriptorBuffer(int fd, Writes writes);
    int failure() const { return failure_; }
    // Writes out what is buffered (by lines, also a line not ended yet);
    // false once a write has failed.
    bool drain();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Writes out the first n bytes of the lines held, and drops them.
    bool writeLines(std::size_t n);

    int fd_;
    bool byLines_;
    int failure_ = 0;
    std::unique_ptr<char[]> block_;  // in blocks: the put area
    std::string lines_;                  // by lines: what came since the last line was written
};

}  // namespace sim::detail
