// A buffered stream onto a file descriptor (see sim/descriptor_buffer.h).
#include "sim/descriptor_buffer.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "sim/whole_writes.h"

namespace sim::detail {

// The put area stays empty, so that every character comes through overflow
// or xsputn and no line's end goes unseen.
DescriptorBuffer::DescriptorBuffer(int fd, Writes writes, bool ownStreamFirst)
    : fd_(fd), writes_(writes), ownStreamFirst_(ownStreamFirst),
      owned_(std::make_unique_for_overwrite<char[]>(kBlock)),  // not filled: pages are taken as they are written
      block_(owned_.get()), size_(kBlock) {}

DescriptorBuffer::DescriptorBuffer(int fd, Writes writes, char* block, std::size_t size)
    : fd_(fd), writes_(writes), block_(block), size_(size) {}

bool DescriptorBuffer::drain() {
    writeOut(held_, true);
    return failure_ == 0;
}

void DescriptorBuffer::writeOut(std::size_t n, bool all) {
    if (n > 0 && failure_ == 0) {
        if (refusal_ != 0) {
            failure_ = refusal_;
        } else if (writes_ == Writes::inBlocks) {
            failure_ = writeAll(fd_, block_, n);
        } else {
            if (ownStreamFirst_ && fd_ == 1) std::cout.flush();
            if (ownStreamFirst_ && fd_ == 2) std::clog.flush();
            const bool endsLine = block_[n - 1] == '\n';
            if (!midLine_ && endsLine) {
                failure_ = writeWholeLines(fd_, block_, n);
            } else if (midLine_) {
                failure_ = writeAll(fd_, block_, n);
            } else {
                // The first part of a long line: a signal that comes from now
                // on waits for its end, unless it comes before its first byte.
                midLine_.emplace();
                failure_ = writeUnlessEnding(fd_, block_, n, *midLine_);
                if (failure_ == EINTR) midLine_.reset();  // ends the process
            }
        }
    }
    // The line written in parts is whole (or flushed as it is): a signal
    // kept meanwhile takes effect now.
    if (all || (n > 0 && block_[n - 1] == '\n')) midLine_.reset();
    std::memmove(block_, block_ + n, held_ - n);
    held_ -= n;
}

void DescriptorBuffer::writeReady(bool eachLineEnded) {
    if (writes_ == Writes::inBlocks) {
        if (held_ == size_) writeOut(held_, false);
        return;
    }
    if (held_ < size_ && !(eachLineEnded && writes_ == Writes::eachLine)) return;
    std::size_t end = held_;
    while (end > 0 && block_[end - 1] != '\n') --end;
    if (end == 0 && held_ == size_) end = held_;  // one line longer than the block: a part of it
    writeOut(end, false);
}

void DescriptorBuffer::makeRoom(std::size_t n) {
    if (writes_ == Writes::inBlocks || n > size_ || n <= size_ - held_) return;
    std::size_t end = held_;
    while (end > 0 && block_[end - 1] != '\n') --end;
    writeOut(end, false);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (held_ == size_) writeReady(false);
    block_[held_++] = traits_type::to_char_type(c);
    writeReady(c == '\n');
    return failure_ == 0 ? c : traits_type::eof();
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
    auto left = static_cast<std::size_t>(n);
    makeRoom(left);
    while (left > 0 && failure_ == 0) {
        if (held_ == size_) writeReady(false);
        const std::size_t take = std::min(left, size_ - held_);
        std::memcpy(block_ + held_, s, take);
        const bool lineEnded = std::memchr(s, '\n', take) != nullptr;
        held_ += take;
        s += take;
        left -= take;
        writeReady(lineEnded);
    }
    return failure_ == 0 ? n : 0;
}

void DescriptorBuffer::dropUnfinishedLine() {
    if (midLine_) return;
    while (held_ > 0 && block_[held_ - 1] != '\n') --held_;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

}  // namespace sim::detail
