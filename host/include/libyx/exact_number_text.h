// The text of a value given exactly in binary, sign · magnitude · 2^exponent2
// (a fixed-point value: its stored integer and minus its fraction length; a
// 64-bit integer: exponent 0). Where a double holds the value, the text is
// numberText's (the shortest digits that read back to it); where none does
// (more than 53 significant bits, or beyond a double's range), it is every
// digit of the exact value. Either way the notation depends on the size
// alone, as numberText's: plain digits for decimal exponents from -5 to 15,
// exponent form outside ("9007199254740993", "9.223372036854775807e+18").
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "libyx/number_text.h"

namespace yx {

namespace detail {

// Multiplies a number held in base-10^9 limbs (least significant first) by
// factor (below 2^32) in place.
inline void multiplyLimbs(std::vector<std::uint32_t>& limbs, std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t v = limb * factor + carry;
        limb = static_cast<std::uint32_t>(v % 1000000000u);
        carry = v / 1000000000u;
    }
    while (carry > 0) {
        limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
        carry /= 1000000000u;
    }
}

// The decimal digits of magnitude · 2^exponent2 (magnitude odd) as digits
// and a power of ten: value = digits · 10^power, digits without trailing zeros.
inline std::string exactDigits(unsigned __int128 magnitude, int exponent2, int& power) {
    std::vector<std::uint32_t> limbs;
    for (; magnitude > 0; magnitude /= 1000000000u) limbs.push_back(static_cast<std::uint32_t>(magnitude % 1000000000u));
    // m · 2^e, or m · 5^-e · 10^e
    power = exponent2 < 0 ? exponent2 : 0;
    for (int left = exponent2 < 0 ? -exponent2 : exponent2; left > 0;) {
        const int step = exponent2 < 0 ? (left < 13 ? left : 13) : (left < 31 ? left : 31);
        std::uint64_t factor = 1;
        for (int i = 0; i < step; ++i) factor *= exponent2 < 0 ? 5u : 2u;
        multiplyLimbs(limbs, factor);
        left -= step;
    }
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits += std::string(9 - part.size(), '0') + part;
    }
    const std::size_t last = digits.find_last_not_of('0');
    power += static_cast<int>(digits.size() - 1 - last);
    digits.erase(last + 1);
    return digits;
}

}  // namespace detail

// Every digit of the exact value, in numberText's notation, also where a
// double holds the value ("4.611686018427387904e+18" for 2^62).
inline std::string exactDigitsText(bool negative, unsigned __int128 magnitude, int exponent2) {
    if (magnitude == 0) return "0";
    while ((magnitude & 1) == 0) {
        magnitude >>= 1;
        ++exponent2;
    }
    int power = 0;
    const std::string digits = detail::exactDigits(magnitude, exponent2, power);
    const int n = static_cast<int>(digits.size());
    const int exponent = n - 1 + power;  // of the leading digit
    std::string text = negative ? "-" : "";
    if (exponent >= -5 && exponent <= 15) {
        if (power >= 0) text += digits + std::string(static_cast<std::size_t>(power), '0');
        else if (n + power > 0) text += digits.substr(0, static_cast<std::size_t>(n + power)) + "." + digits.substr(static_cast<std::size_t>(n + power));
        else text += "0." + std::string(static_cast<std::size_t>(-(n + power)), '0') + digits;
        return text;
    }
    text += digits.substr(0, 1);
    if (n > 1) text += "." + digits.substr(1);
    const int a = exponent < 0 ? -exponent : exponent;
    return text + (exponent < 0 ? "e-" : "e+") + (a < 10 ? "0" : "") + std::to_string(a);
}

// Whether a double holds magnitude · 2^exponent2 (magnitude nonzero); if so,
// value is it.
inline bool heldByDouble(unsigned __int128 magnitude, int exponent2, double& value) {
    while ((magnitude & 1) == 0) {
        magnitude >>= 1;
        ++exponent2;
    }
    int bits = 0;
    for (unsigned __int128 m = magnitude; m > 0; m >>= 1) ++bits;
    if (bits > 53 || exponent2 < -1074 || exponent2 + bits - 1 > 1023) return false;
    value = std::ldexp(static_cast<double>(static_cast<std::uint64_t>(magnitude)), exponent2);
    return true;
}

inline std::string exactNumberText(bool negative, unsigned __int128 magnitude, int exponent2) {
    double d = 0.0;
    if (magnitude != 0 && heldByDouble(magnitude, exponent2, d)) return numberText(negative ? -d : d);
    return exactDigitsText(negative, magnitude, exponent2);
}

// A signed or unsigned 64-bit integer exactly.
inline std::string exactNumberText(std::int64_t v) {
    const bool negative = v < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return exactNumberText(negative, magnitude, 0);
}
inline std::string exactNumberText(std::uint64_t v) { return exactNumberText(false, v, 0); }

}  // namespace yx
