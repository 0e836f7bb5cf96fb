// Text a message quotes, as a name, a path, a key or a literal: a NUL
// character shows as \0. A message travels as a C string (an exception's
// what(), a line on stderr), which would end at the NUL and hide what
// follows it.
#pragma once

#include <string>
#include <string_view>

namespace yx {

// text with each NUL character written \0.
inline std::string shownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\0') out += "\\0";
        else out += c;
    }
    return out;
}

// shownText between quotes: 'name', or "literal" with quote '"'.
inline std::string quoted(std::string_view text, char quote = '\'') {
    return quote + shownText(text) + quote;
}

}  // namespace yx
