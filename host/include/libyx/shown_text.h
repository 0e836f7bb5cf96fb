// How the program shows a text that it quotes or prints: a name, a key, a
// literal, a token, a path or a variable name that comes from a model file,
// a sample file, the command line or the environment. Shown text is one line
// of printable UTF-8: each character that a terminal or a reader of the
// output would act on is written as an escape that starts with a backslash,
// so a name can neither end a line (and forge a message or a printed
// section), nor move the cursor or clear the screen, nor be cut at a NUL.
//
//   \\        a backslash itself (so every backslash shown starts an escape)
//   \0        NUL
//   \b \t \n \f \r
//             backspace, tab, line feed, form feed, carriage return
//   \u00XX    any other C0 control (U+0001 to U+001F), DEL (U+007F), and a C1
//             control (U+0080 to U+009F, two bytes in UTF-8), which terminals
//             act on as they do on ESC; XX two lowercase hexadecimal digits
//   \u20XX    a character that changes the order or the lines in which
//             what follows is displayed: the bidirectional embeddings,
//             overrides and isolates (U+202A to U+202E, U+2066 to U+2069)
//             and the line and paragraph separators (U+2028, U+2029); XX as
//             above
//   \xXX      a byte that is not part of a valid UTF-8 character (a stray
//             byte 0x80 to 0xFF): it has no character to show, and a
//             terminal that reads bytes may take it for a C1 control
//
// Every other character stands as itself. The escapes are those a JSON
// string writes (but \0 and \xXX, which JSON has none of), so a shown name
// pasted between the quotes of a model file's string is the name again.
// Only what is shown is escaped: a name that names a file, a block or a
// variable is used as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace yx {

namespace detail {

inline constexpr char kHexDigits[] = "0123456789abcdef";

// The escape of each ASCII character that has one, "" for the others.
struct AsciiEscapes {
    std::array<std::array<char, 7>, 128> text{};
};

constexpr AsciiEscapes makeAsciiEscapes() {
    AsciiEscapes e;
    const auto set = [&e](unsigned c, std::string_view s) {
        for (std::size_t i = 0; i < e.text[c].size(); ++i) e.text[c][i] = i < s.size() ? s[i] : '\0';
    };
    for (unsigned c = 0; c < 0x20; ++c) {
        const char u[] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15], '\0'};
        set(c, std::string_view(u, 6));
    }
    set(0x7f, "\\u007f");
    set('\0', "\\0");
    set('\b', "\\b");
    set('\t', "\\t");
    set('\n', "\\n");
    set('\f', "\\f");
    set('\r', "\\r");
    set('\\', "\\\\");
    return e;
}

inline constexpr AsciiEscapes kAsciiEscapes = makeAsciiEscapes();

// Each ASCII character as a text literal writes it: its escape, a quote
// doubled, any other character itself.
constexpr AsciiEscapes makeTextCharacters() {
    AsciiEscapes t = makeAsciiEscapes();
    for (unsigned c = 0x20; c < 0x7f; ++c)
        if (t.text[c][0] == '\0') t.text[c][0] = static_cast<char>(c);
    t.text['\''][1] = '\'';
    return t;
}

inline constexpr AsciiEscapes kTextCharacters = makeTextCharacters();

// The length of the valid UTF-8 character that starts text[i] (2 to 4), or
// 0 where text[i] starts none (overlong forms, surrogates and code points
// past U+10FFFF are not valid).
constexpr std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    std::size_t n = 0;
    unsigned lo = 0x80, hi = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) n = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        if (lead == 0xe0) lo = 0xa0;
        if (lead == 0xed) hi = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        if (lead == 0xf0) lo = 0x90;
        if (lead == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (text.size() - i < n || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xbf) return 0;
    return n;
}

// The code point of the valid three-byte UTF-8 character at text[i] when it
// is one of the layout characters shown escaped (U+2028 to U+202E, U+2066
// to U+2069), else 0.
constexpr char32_t escapedLayoutCharacter(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (byte(0) != 0xe2) return 0;
    const char32_t code = 0x2000 | (byte(1) & 0x3fu) << 6 | (byte(2) & 0x3fu);
    return (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069) ? code : 0;
}

}  // namespace detail

// The length of the character that starts at text[i]: that of a valid UTF-8
// character (1 to 4 bytes), or 1 for a byte that starts none. A message
// that quotes the character found somewhere quotes these bytes, never half
// of a character.
constexpr std::size_t characterLength(std::string_view text, std::size_t i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) return 1;
    const std::size_t n = detail::utf8Length(text, i);
    return n == 0 ? 1 : n;
}

// The end of the character that holds text[end - 1]: end itself, or past it
// where a valid UTF-8 character begins before end and ends after it. Text
// quoted up to end then ends with whole characters.
constexpr std::size_t wholeCharacterEnd(std::string_view text, std::size_t end) {
    for (std::size_t back = 1; back <= 3 && back <= end; ++back) {
        const auto c = static_cast<unsigned char>(text[end - back]);
        if (c < 0x80) break;
        if (c >= 0xc0) {
            const std::size_t n = detail::utf8Length(text, end - back);
            return n > back ? end - back + n : end;
        }
    }
    return end;
}

// The escape of an ASCII character (below 128) as shown text writes it, or
// an empty view where the character stands as itself.
constexpr std::string_view asciiEscape(unsigned char c) {
    return c < 128 ? std::string_view(detail::kAsciiEscapes.text[c].data()) : std::string_view();
}

// One character of a host text value (a 16-bit code) as a printed text
// literal ('it''s') writes it: an escape where shown text has one, a quote
// doubled, a code above 127 as "?".
constexpr std::string_view textCharacter(std::uint16_t code) {
    return code < 128 ? std::string_view(detail::kTextCharacters.text[code].data()) : std::string_view("?");
}

// Hands the shown form of text to put, piece by piece (each piece a
// std::string_view), without taking memory: for a writer where nothing
// more may be allocated.
template <class Put>
void forEachShownPiece(std::string_view text, Put&& put) {
    std::size_t plain = 0;  // the start of the characters not yet handed on
    char escape[7] = {'\\', 'u', '0', '0', 0, 0, 0};
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::string_view shown;
        std::size_t length = 1;
        if (c < 0x80) {
            shown = asciiEscape(c);
        } else if ((length = detail::utf8Length(text, i)) == 0) {
            length = 1;
            escape[1] = 'x';
            escape[2] = detail::kHexDigits[c >> 4];
            escape[3] = detail::kHexDigits[c & 15];
            shown = std::string_view(escape, 4);
        } else {
            char32_t code = 0;
            if (c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f)
                code = static_cast<unsigned char>(text[i + 1]);  // U+0080 to U+009F
            else if (length == 3)
                code = detail::escapedLayoutCharacter(text, i);
            if (code != 0) {
                escape[1] = 'u';
                for (int k = 0; k < 4; ++k) escape[2 + k] = detail::kHexDigits[(code >> (12 - 4 * k)) & 15];
                shown = std::string_view(escape, 6);
            }
        }
        if (!shown.empty()) {
            if (plain < i) put(text.substr(plain, i - plain));
            put(shown);
            plain = i + length;
        }
        i += length;
    }
    if (plain < text.size()) put(text.substr(plain));
}

// text as it is shown.
inline std::string shownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    forEachShownPiece(text, [&out](std::string_view piece) { out += piece; });
    return out;
}

// Writes text as it is shown, without taking memory.
inline void writeShown(std::ostream& os, std::string_view text) {
    forEachShownPiece(text, [&os](std::string_view piece) { os.write(piece.data(), static_cast<std::streamsize>(piece.size())); });
}

// shownText between quotes: 'name', or "literal" with quote '"'.
inline std::string quoted(std::string_view text, char quote = '\'') {
    return quote + shownText(text) + quote;
}

}  // namespace yx
