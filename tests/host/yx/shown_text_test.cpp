// How a quoted or printed text is shown: every control character, a stray
// byte and the backslash itself as an escape, in one form; everything else
// as it stands. Checked against a decoder written here from the form's
// description, so that no two texts show alike.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "libyx/literal.h"
#include "libyx/shown_text.h"

namespace {

// The text a shown text stands for, read by the rules of the form alone;
// false where the shown text is no text of the form.
bool decodeShown(const std::string& shown, std::string& text) {
    text.clear();
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            text += shown[i];
            continue;
        }
        if (++i == shown.size()) return false;
        switch (shown[i]) {
            case '\\': text += '\\'; break;
            case '0': text += '\0'; break;
            case 'b': text += '\b'; break;
            case 't': text += '\t'; break;
            case 'n': text += '\n'; break;
            case 'f': text += '\f'; break;
            case 'r': text += '\r'; break;
            case 'x': {
                if (i + 2 >= shown.size()) return false;
                const int hi = hex(shown[i + 1]), lo = hex(shown[i + 2]);
                if (hi < 0 || lo < 0 || hi < 8) return false;  // a stray byte is 0x80 or above
                text += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            case 'u': {
                if (i + 4 >= shown.size()) return false;
                int code = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = hex(shown[i + k]);
                    if (digit < 0) return false;
                    code = code * 16 + digit;
                }
                if (code < 0x80) {
                    text += static_cast<char>(code);
                } else if (code < 0x800) {
                    text += {static_cast<char>(0xc0 | code >> 6), static_cast<char>(0x80 | (code & 0x3f))};
                } else {
                    text += {static_cast<char>(0xe0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3f)),
                             static_cast<char>(0x80 | (code & 0x3f))};
                }
                i += 4;
                break;
            }
            default: return false;
        }
    }
    return true;
}

// Whether a code point changes the order or the lines in which text is
// displayed: a bidirectional embedding, override, pop or isolate, or the
// line or paragraph separator.
bool movesTheDisplay(char32_t code) { return (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069); }

// Whether text is valid UTF-8 with no control character (C0, DEL, C1) and
// nothing that moves the display.
bool printableUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
        if (c < 0xc2 || c > 0xf4 || i + n > text.size()) return false;
        char32_t code = c & (n == 2 ? 0x1f : n == 3 ? 0x0f : 0x07);
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xc0) != 0x80) return false;
            code = code << 6 | (t & 0x3f);
        }
        const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || (code >= 0x80 && code <= 0x9f) ||
            movesTheDisplay(code))
            return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(ShownText, EachControlCharacterAStrayByteAndTheBackslashHaveOneEscape) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {std::string(1, '\0'), "\\0"},
        {"\b", "\\b"},
        {"\t", "\\t"},
        {"\n", "\\n"},
        {"\f", "\\f"},
        {"\r", "\\r"},
        {"\x01", "\\u0001"},
        {"\x07", "\\u0007"},
        {"\x0b", "\\u000b"},
        {"\x1b", "\\u001b"},
        {"\x1f", "\\u001f"},
        {"\x7f", "\\u007f"},
        {"\\", "\\\\"},
        {"\xc2\x80", "\\u0080"},              // C1: PAD
        {"\xc2\x9b", "\\u009b"},              // C1: CSI
        {"\xc2\x9f", "\\u009f"},              // C1: APC
        {"\x9b", "\\x9b"},                    // CSI as a lone byte: no UTF-8
        {"\xff", "\\xff"},
        {"\xc0\xaf", "\\xc0\\xaf"},           // an overlong '/'
        {"\xe2\x82", "\\xe2\\x82"},           // a character cut short
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xc2\xa0", "\xc2\xa0"},             // U+00A0, no control: as it stands
        {"\xe2\x80\xa8", "\\u2028"},          // line separator
        {"\xe2\x80\xa9", "\\u2029"},          // paragraph separator
        {"\xe2\x80\xaa", "\\u202a"},          // left-to-right embedding
        {"\xe2\x80\xab", "\\u202b"},          // right-to-left embedding
        {"\xe2\x80\xac", "\\u202c"},          // pop directional formatting
        {"\xe2\x80\xad", "\\u202d"},          // left-to-right override
        {"x\xe2\x80\xae" "abc", "x\\u202eabc"},  // right-to-left override
        {"\xe2\x81\xa6", "\\u2066"},          // left-to-right isolate
        {"\xe2\x81\xa7", "\\u2067"},          // right-to-left isolate
        {"\xe2\x81\xa8", "\\u2068"},          // first strong isolate
        {"\xe2\x81\xa9", "\\u2069"},          // pop directional isolate
        {"\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xe2\x80\x8e",  // their neighbours, and the
         "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xe2\x80\x8e"},  // left-to-right mark: as they stand
        {"\xe2\x80", "\\xe2\\x80"},           // U+202E cut short: stray bytes
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},  // é € and an emoji
        {"block 'x' (forged)", "block 'x' (forged)"},
        {"x\nError in block 'y' (forged)", "x\\nError in block 'y' (forged)"},
        {"p\n7\nq", "p\\n7\\nq"},
        {"\x1b[2J", "\\u001b[2J"},
        {"C:\\new", "C:\\\\new"},
        {"a\\nb", "a\\\\nb"},
        {"a\nb", "a\\nb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(yx::shownText(c.text), c.shown) << c.shown;
        std::ostringstream written;
        yx::writeShown(written, c.text);
        EXPECT_EQ(written.str(), c.shown);
        EXPECT_EQ(yx::quoted(c.text), "'" + std::string(c.shown) + "'");
        EXPECT_EQ(yx::quoted(c.text, '"'), "\"" + std::string(c.shown) + "\"");
    }
    for (int c = 0x20; c < 0x7f; ++c) {
        const std::string printable(1, static_cast<char>(c));
        if (c == '\\') continue;
        EXPECT_EQ(yx::shownText(printable), printable);
    }
}

// Random byte strings, biased to the bytes that need escapes: each shows as
// printable UTF-8 and reads back as itself, so no two texts show alike.
TEST(ShownText, EveryTextShowsPrintableAndReadsBackAsItself) {
    std::mt19937 random(6);
    const char bytes[] = "\0\x01\b\t\n\r\x1b\x7f\\nu0x'\"a\xc2\x9b\x80\xa0\xe2\x82\xac\xed\xf0\x9f\xff\x81\xa6\xae\xa8";
    const std::string alphabet(bytes, sizeof bytes - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k)
            text += random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        const std::string shown = yx::shownText(text);
        std::string back;
        ASSERT_TRUE(printableUtf8(shown)) << shown;
        ASSERT_TRUE(decodeShown(shown, back)) << shown;
        ASSERT_EQ(back, text) << shown;
    }
}

// A host text value prints each character by the same escapes, inside its
// quotes (a quote doubled, as a literal writes it).
TEST(ShownText, ATextValuePrintsItsCharactersEscaped) {
    yxArray_tag* value = yx::parseLiteral("'a\n\x1b[2J\\''\x7f\x01'");
    EXPECT_EQ(yx::formatArray(value, "t"), "t = 'a\\n\\u001b[2J\\\\''\\u007f\\u0001'\n");
    yxDestroyArray(value);
}

// The character a message quotes where it found it: a valid UTF-8
// character whole, a stray byte alone; and the end of a text cut inside a
// character moved to the character's end.
TEST(ShownText, AQuotedCharacterIsWhole) {
    const struct {
        std::string text;
        std::size_t at, length;
    } characters[] = {
        {"a", 0, 1}, {"\xc3\xa4x", 0, 2}, {"x\xe2\x80\xae", 1, 3}, {"\xf0\x9f\x98\x80", 0, 4},
        {"\xc3", 0, 1}, {"\xa4", 0, 1}, {"\xe2\x80", 0, 1}, {"\xff\xa4", 0, 1}, {"\xc0\xaf", 0, 1},
    };
    for (const auto& c : characters) EXPECT_EQ(yx::characterLength(c.text, c.at), c.length) << yx::shownText(c.text);
    const struct {
        std::string text;
        std::size_t end, whole;
    } ends[] = {
        {"ab", 1, 1},  {"a\xc3\xa4", 2, 3}, {"a\xc3\xa4", 3, 3}, {"\xe2\x80\xae", 1, 3}, {"\xe2\x80\xae", 2, 3},
        {"\xf0\x9f\x98\x80", 3, 4}, {"\xc3x", 1, 1}, {"\xa4\xa4\xa4\xa4", 4, 4}, {"", 0, 0},
    };
    for (const auto& e : ends) EXPECT_EQ(yx::wholeCharacterEnd(e.text, e.end), e.whole) << yx::shownText(e.text) << " " << e.end;
}
