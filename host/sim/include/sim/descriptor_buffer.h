// A buffered stream onto a file descriptor (see sim/replacing_file.h), and
// corvan's own standard streams.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <streambuf>

#include "sim/kept_signal.h"

namespace sim::detail {

// A stream onto a file descriptor that keeps the first failure and writes
// nothing after it. It holds what is written in a block of fixed size,
// taken when it is made (or given), so that writing takes no memory.
//
// In blocks, it writes out each block as it fills (a temporary, which no
// one reads before it has its name). By lines, every write ends at a line's
// end (sim/whole_writes.h): eachLine writes each line as it ends, whole, in
// one write (a terminal or a FIFO's reader has it then); whenFull writes
// the whole lines the block holds as it fills, keeping the rest. What is
// put in one call (a message of several lines) and fits the block but not
// what is left of it goes out after the whole lines held, in one write
// with what follows. A line longer than the block goes out part by part,
// an ending signal that comes meanwhile kept until the line is whole.
// Flushed, it writes out all it holds, a line not ended too.
class DescriptorBuffer : public std::streambuf {
public:
    enum class Writes { inBlocks, eachLine, whenFull };
    static constexpr std::size_t kBlock = std::size_t{1} << 16;

    // A block of kBlock bytes of its own. With ownStreamFirst, what the
    // program's own stream of the descriptor holds (std::cout for 1,
    // std::clog for 2) is written out before each write, so that the two
    // keep their order.
    DescriptorBuffer(int fd, Writes writes, bool ownStreamFirst = true);
    // The block given (static storage, say), at least 1 byte.
    DescriptorBuffer(int fd, Writes writes, char* block, std::size_t size);

    int failure() const { return failure_; }
    // Every write fails with `error` from now on (a descriptor that is not
    // open: EBADF), once there is something to write.
    void refuseWrites(int error) { refusal_ = error; }
    // Writes out what is held (also a line not ended yet); false once a
    // write has failed.
    bool drain();
    // By lines: what comes next, n bytes put in one call or in several,
    // goes out whole in a later write where it fits the block but not what
    // is left of it: the whole lines held are written out now.
    void makeRoom(std::size_t n);
    // Forgets what is held after the last line's end (a command that
    // failed part way leaves only whole lines), unless that line has begun
    // to go out.
    void dropUnfinishedLine();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Writes out the first n bytes held and keeps the rest; `all`: a
    // flush, which ends a line written in parts where it stands.
    void writeOut(std::size_t n, bool all);
    // Writes out what the mode asks for: in blocks, a full block; by lines,
    // the whole lines held (each line: all of them), a line longer than the
    // block in part where the block is full.
    void writeReady(bool eachLineEnded);

    int fd_;
    Writes writes_;
    bool ownStreamFirst_ = false;
    std::unique_ptr<char[]> owned_;
    char* block_;
    std::size_t size_;
    std::size_t held_ = 0;
    int failure_ = 0;
    int refusal_ = 0;
    std::optional<EndingSignalKept> midLine_;  // while a line is written in parts
};

}  // namespace sim::detail
