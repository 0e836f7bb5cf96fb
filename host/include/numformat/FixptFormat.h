// Binary-point fixed-point formats: real value = stored integer * 2^-fracLength,
// bias 0, two's complement when signed. Word lengths 1..128; the fraction
// length may be negative or exceed the word length.
#pragma once

#include <cstdint>

namespace numformat {

constexpr int kMaxWordLength = 128;
// Fraction lengths are bounded so that sums of them never overflow an int.
constexpr int kMaxFracLength = 1 << 16;

struct FixptFormat {
    bool isSigned = true;
    int wordLength = 16;
    int fracLength = 0;

    friend bool operator==(const FixptFormat&, const FixptFormat&) = default;
};

// Word length 1..128 and |fraction length| <= kMaxFracLength.
constexpr bool isValidFormat(const FixptFormat& f)
{
    return f.wordLength >= 1 && f.wordLength <= kMaxWordLength && f.fracLength >= -kMaxFracLength &&
           f.fracLength <= kMaxFracLength;
}

// Host storage of one real fixed-point element: the stored integer in the
// smallest of 1, 2, 4, 8 or 16 bytes that holds wordLength bits, little-endian,
// sign-extended (signed) or zero-extended (unsigned). Complex elements are
// interleaved re, im. Returns 0 for a word length outside 1..128.
constexpr int containerBytes(int wordLength)
{
    if (wordLength < 1 || wordLength > kMaxWordLength) return 0;
    if (wordLength <= 8) return 1;
    if (wordLength <= 16) return 2;
    if (wordLength <= 32) return 4;
    if (wordLength <= 64) return 8;
    return 16;
}

}  // namespace numformat
