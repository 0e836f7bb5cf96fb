/*
 * Converts message arguments between their variant form, UTF-8 text and integers, and compares
 * them. Visitors pick the conversion by the type held, and wide strings pass through a code point
 * encoder on their way to UTF-8.
 */
#include "messages/BaseMsgID.h"

namespace resource_core {
namespace {

void appendUtf8(std::string& out, char32_t c) {
    // Surrogates and values beyond the Unicode range have no valid UTF-8 form, so they become the
    // replacement character U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Wide text is UTF-32 where wchar_t has 32 bits and UTF-16 where it has 16.
std::string wideToUtf8(const std::wstring& w) {
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        char32_t c = static_cast<char32_t>(w[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size()) {
                const char32_t lo = static_cast<char32_t>(w[i + 1]);
                if (lo >= 0xDC00 && lo < 0xE000) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600. An unpaired half falls through unchanged and is replaced in
                    // appendUtf8.
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        appendUtf8(out, c);
    }
    return out;
}

struct ToText : boost::static_visitor<std::string> {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const std::wstring& w) const { return wideToUtf8(w); }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
};

struct ToArg : boost::static_visitor<MsgArg> {
    MsgArg operator()(const std::string& s) const { return MsgArg(s); }
    MsgArg operator()(const std::wstring& w) const { return MsgArg(w); }
};

}  // namespace

MsgArg textArg(const MsgText& t) { return boost::apply_visitor(ToArg(), t); }

std::string argumentText(const MsgArg& a) { return boost::apply_visitor(ToText(), a); }

std::optional<std::int64_t> argumentInt(const MsgArg& a) {
    if (const std::int64_t* v = boost::get<std::int64_t>(&a)) return *v;
    return std::nullopt;
}

bool argumentsEqual(const MsgArg& a, const MsgArg& b) {
    const auto ia = argumentInt(a), ib = argumentInt(b);
    // If just one side is an integer the optionals differ, so the integer 5 never equals the text
    // "5".
    if (ia || ib) return ia == ib;
    // Comparing as UTF-8 lets a narrow and a wide string with the same content count as equal.
    return argumentText(a) == argumentText(b);
}

}  // namespace resource_core
