// Text made with stream output, whole or not at all. A string stream of the
// standard library takes memory that runs out while it grows for a stream
// error: it sets its bad bit, drops the rest of the text and hands back what
// it holds, cut short. This one throws std::bad_alloc from the output that
// could not be held, so text made here is whole wherever it is used.
#pragma once

#include <ios>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>

namespace hostutil {

class TextStream : public std::ostream {
public:
    TextStream() : std::ostream(nullptr) {
        rdbuf(&buffer_);
        // An exception of the buffer (memory) leaves the output it comes from.
        exceptions(std::ios::badbit);
    }
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    const std::string& str() const {
        buffer_.settle();
        return buffer_.text;
    }
    std::string take() {
        buffer_.settle();
        return std::move(buffer_.text);
    }

private:
    // Output goes into a small block of its own, as into any stream's buffer
    // (a character is a store, not a call), and from there onto the text.
    struct Buffer : std::streambuf {
        std::string text;
        char block[512];

        Buffer() { setp(block, block + sizeof block); }
        // Appends what the block holds to the text.
        void settle() {
            text.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
            setp(block, block + sizeof block);
        }

    protected:
        int_type overflow(int_type c) override {
            settle();
            if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            if (n <= epptr() - pptr()) {
                traits_type::copy(pptr(), s, static_cast<std::size_t>(n));
                pbump(static_cast<int>(n));
            } else {
                settle();
                text.append(s, static_cast<std::size_t>(n));
            }
            return n;
        }
    };
    mutable Buffer buffer_;
};

}  // namespace hostutil
