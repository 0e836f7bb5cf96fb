// Conversions between the forms of a CPM symbol: the bipolar value
// a = 2u - M + 1, the index u, and groups of digits (most significant first).
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "foundation/param_helpers.h"

namespace cpm {

// Integers to groups of n digits in base b. A bipolar input is first turned
// into its index ((x + M - 1) / 2, truncating); Gray mapping then gives
// x XOR (x / 2). A negative index leaves its n outputs as they were; a value
// of b^n or more keeps its n lowest digits. Bipolar outputs are 2d - b + 1.
template <class Digit>
void symbolToDigits(const std::int32_t* symbols, std::int32_t m, std::int32_t count, bool bipolarIn, bool gray,
                    Digit* out, std::int32_t b, std::int32_t n, bool bipolarOut) {
    for (std::int32_t k = 0; k < count; ++k) {
        std::int64_t x = symbols[k];
        if (bipolarIn) {
            x = (x + m - 1) / 2;
        }
        if (gray) {
            x ^= x / 2;
        }
        if (x < 0) {
            continue;
        }
        Digit* group = out + static_cast<std::int64_t>(k) * n;
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int64_t d = x % b;
            if constexpr (std::is_floating_point_v<Digit>) {
                group[n - 1 - j] = bipolarOut ? 2.0 * static_cast<double>(d) - static_cast<double>(b - 1)
                                              : static_cast<double>(d);
            } else {
                group[n - 1 - j] = static_cast<Digit>(bipolarOut ? 2 * d - b + 1 : d);
            }
            x /= b;
        }
    }
}

// Groups of n digits in base b to one unsigned value each. A bipolar digit
// is first turned into its index (real digits: trunc(((b - 1) + e) * 0.5);
// int32 digits: (e + b - 1) / 2); every digit counts by its absolute value
// modulo b. Sum and weight are 32-bit and wrap.
template <class Digit>
void digitsToSymbol(const Digit* digits, std::int32_t b, std::int32_t n, std::int32_t count, std::uint32_t* out,
                    bool bipolarIn) {
    for (std::int32_t k = 0; k < count; ++k) {
        std::uint32_t sum = 0;
        std::uint32_t weight = 1;
        const Digit* group = digits + static_cast<std::int64_t>(k) * n;
        for (std::int32_t j = n - 1; j >= 0; --j) {
            std::int64_t d = 0;
            if constexpr (std::is_floating_point_v<Digit>) {
                const Digit e = group[j];
                const Digit value = bipolarIn ? (static_cast<Digit>(b - 1) + e) * static_cast<Digit>(0.5) : e;
                d = truncateDialogValue(static_cast<double>(value));  // NaN 0, saturating
            } else {
                const std::int64_t e = group[j];
                d = bipolarIn ? (e + b - 1) / 2 : e;
            }
            const std::uint32_t digit = static_cast<std::uint32_t>((d < 0 ? -d : d) % b);
            sum += digit * weight;
            weight *= static_cast<std::uint32_t>(b);
        }
        out[k] = sum;
    }
}

}  // namespace cpm

// The named members, one per digit type.
void symbolToDigitsInt8(const std::int32_t* symbols, std::int32_t m, std::int32_t count, bool bipolarIn, bool gray,
                        std::int8_t* out, std::int32_t b, std::int32_t n, bool bipolarOut);
void symbolToDigitsUint8(const std::int32_t* symbols, std::int32_t m, std::int32_t count, bool bipolarIn, bool gray,
                         std::uint8_t* out, std::int32_t b, std::int32_t n, bool bipolarOut);
void symbolToDigitsInt16(const std::int32_t* symbols, std::int32_t m, std::int32_t count, bool bipolarIn, bool gray,
                         std::int16_t* out, std::int32_t b, std::int32_t n, bool bipolarOut);
void symbolToDigitsInt32(const std::int32_t* symbols, std::int32_t m, std::int32_t count, bool bipolarIn, bool gray,
                         std::int32_t* out, std::int32_t b, std::int32_t n, bool bipolarOut);
void symbolToDigitsDouble(const std::int32_t* symbols, std::int32_t m, std::int32_t count, bool bipolarIn, bool gray,
                          double* out, std::int32_t b, std::int32_t n, bool bipolarOut);
void digitsToSymbolDouble(const double* digits, std::int32_t b, std::int32_t n, std::int32_t count,
                          std::uint32_t* out, bool bipolarIn);
void digitsToSymbolSingle(const float* digits, std::int32_t b, std::int32_t n, std::int32_t count,
                          std::uint32_t* out, bool bipolarIn);
void digitsToSymbolInt32(const std::int32_t* digits, std::int32_t b, std::int32_t n, std::int32_t count,
                         std::uint32_t* out, bool bipolarIn);
