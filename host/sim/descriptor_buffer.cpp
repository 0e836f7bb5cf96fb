// A buffered stream onto a file descriptor (see descriptor_buffer.h).
#include "sim/descriptor_buffer.h"

#include <iostream>
#include <string_view>

#include "sim/whole_writes.h"

namespace sim::detail {

namespace {
constexpr std::size_t kBlock = std::size_t{1} << 16;
}

// By lines, the put area stays empty, so that every character comes
// through overflow or xsputn and no line's end goes unseen.
DescriptorBuffer::DescriptorBuffer(int fd, Writes writes) : fd_(fd), byLines_(writes == Writes::byLines) {
    if (byLines_) return;
    block_ = std::make_unique<char[]>(kBlock);
    setp(block_.get(), block_.get() + kBlock);
}

bool DescriptorBuffer::drain() {
    if (byLines_) return writeLines(lines_.size());
    if (failure_ == 0) failure_ = writeAll(fd_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(block_.get(), block_.get() + kBlock);
    return failure_ == 0;
}

bool DescriptorBuffer::writeLines(std::size_t n) {
    if (n > 0 && failure_ == 0) {
        if (fd_ == 1) std::cout.flush();
        if (fd_ == 2) std::clog.flush();
        failure_ = writeWholeLines(fd_, lines_.data(), n);
    }
    lines_.erase(0, n);
    return failure_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (!byLines_) {
        if (!drain()) return traits_type::eof();
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    lines_.push_back(traits_type::to_char_type(c));
    if (c == '\n' && !writeLines(lines_.size())) return traits_type::eof();
    return failure_ == 0 ? c : traits_type::eof();
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
    if (!byLines_) return std::streambuf::xsputn(s, n);
    if (failure_ != 0) return 0;
    const auto count = static_cast<std::size_t>(n);
    lines_.append(s, count);
    // Up to the last line's end among them.
    const std::size_t end = std::string_view(s, count).rfind('\n');
    if (end != std::string_view::npos && !writeLines(lines_.size() - (count - end - 1))) return 0;
    return n;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

}  // namespace sim::detail
