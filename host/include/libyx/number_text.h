// Numbers as text that the host-array literal parser (and a file of samples)
// reads back to the same value: "NaN", "Inf", "-Inf", and otherwise the
// shortest digits that round-trip. The notation depends on the magnitude
// alone, never on which form happens to be shorter, so the values of one
// column print alike: plain digits for decimal exponents from -5 to 15
// ("199000", "200000", "0.0001"), exponent form outside ("1e+16", "2.5e-07").
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>

namespace yx {

// Room for the longest text numberText writes.
inline constexpr std::size_t kNumberTextSize = 40;

// Writes the text of x (as a float when single) into buf; returns its length.
inline std::size_t numberText(char* buf, double x, bool single = false) {
    const auto copy = [buf](const char* s) {
        std::size_t n = 0;
        for (; s[n]; ++n) buf[n] = s[n];
        return n;
    };
    if (std::isnan(x)) return copy("NaN");
    if (std::isinf(x)) return copy(x < 0 ? "-Inf" : "Inf");
    char* const end = buf + kNumberTextSize;
    const auto write = [&](std::chars_format format) {
        const auto r = single ? std::to_chars(buf, end, static_cast<float>(x), format) : std::to_chars(buf, end, x, format);
        return static_cast<std::size_t>(r.ptr - buf);
    };
    const std::size_t n = write(std::chars_format::scientific);  // "d.ddde+XX"
    std::size_t i = 0;
    while (buf[i] != 'e') ++i;
    const bool negative = buf[i + 1] == '-';
    int exponent = 0;
    for (i += 2; i < n; ++i) exponent = exponent * 10 + (buf[i] - '0');
    if (negative) exponent = -exponent;
    return exponent >= -5 && exponent <= 15 ? write(std::chars_format::fixed) : n;
}

inline std::string numberText(double x, bool single = false) {
    char buf[kNumberTextSize];
    return std::string(buf, numberText(buf, x, single));
}

// A complex value as "re+imi" from the texts of its parts.
inline std::string complexText(const std::string& re, const std::string& im) {
    return re + (im[0] == '-' ? "" : "+") + im + "i";
}

// A complex value as "re+imi" ("1+2i", "1-0.5i", "NaN+Infi").
inline std::string complexText(double re, double im, bool single = false) {
    return complexText(numberText(re, single), numberText(im, single));
}

}  // namespace yx
