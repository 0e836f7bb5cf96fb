// A buffered stream onto a file descriptor (see descriptor_buffer.h).
#include "descriptor_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace sim::detail {

DescriptorBuffer::DescriptorBuffer(int fd, bool lineByLine) : fd_(fd), lineByLine_(lineByLine) { reset(); }

bool DescriptorBuffer::drain() {
    if (lineByLine_ && pptr() > pbase()) flushProgramStream();
    const char* at = pbase();
    while (failure_ == 0 && at < pptr()) {
        const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
        if (n < 0 && errno != EINTR) failure_ = errno;
        if (n > 0) at += n;
    }
    reset();
    return failure_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (lineByLine_ && c == '\n' && !drain()) return traits_type::eof();
    return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
    const std::streamsize put = std::streambuf::xsputn(s, n);
    if (lineByLine_ && put > 0 && std::memchr(s, '\n', static_cast<std::size_t>(put)) && !drain()) return 0;
    return put;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

void DescriptorBuffer::reset() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

void DescriptorBuffer::flushProgramStream() const {
    if (fd_ == 1) std::cout.flush();
    if (fd_ == 2) std::clog.flush();
}

}  // namespace sim::detail
