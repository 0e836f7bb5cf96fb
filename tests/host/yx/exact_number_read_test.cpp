// Reading numbers exactly onto a binary grid: hand-worked rows, and every
// value the exact printer writes reads back to itself, ties away from zero
// and a hair either side of them included.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "libyx/exact_number_read.h"
#include "libyx/exact_number_text.h"

namespace {

using U128 = unsigned __int128;
using yx::ScaledReading;

std::string hex128(U128 v) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[static_cast<int>(v & 15)]);
        v >>= 4;
    } while (v);
    return "0x" + s;
}

TEST(ExactNumberRead, HandWorkedRows) {
    const U128 one = 1;
    const struct {
        const char* text;
        int fractionLength;
        ScaledReading reading;
        bool negative;
        U128 magnitude;
    } rows[] = {
        {"9007199254740993", 0, ScaledReading::ok, false, (one << 53) + 1},
        {"-9007199254740993", 0, ScaledReading::ok, true, (one << 53) + 1},
        {"4503599627370496.0009765625", 10, ScaledReading::ok, false, (one << 62) + 1},
        {"-9.223372036854775808e+18", 0, ScaledReading::ok, true, one << 63},
        {"9.223372036854775807e+18", 0, ScaledReading::ok, false, (one << 63) - 1},
        {"1.8446744073709551615e+19", 0, ScaledReading::ok, false, ~std::uint64_t{0}},
        {"4.611686018427388e+18", 0, ScaledReading::ok, false, 4611686018427388000u},  // not 2^62
        {"3.40282366920938463463374607431768211455e+38", 0, ScaledReading::ok, false, ~U128{0}},
        {"3.40282366920938463463374607431768211456e+38", 0, ScaledReading::tooLarge, false, 0},
        {"1e400", 0, ScaledReading::tooLarge, false, 0},
        {"1e999999999999999999999", 0, ScaledReading::tooLarge, false, 0},
        {"0e999999999999999999999", 0, ScaledReading::ok, false, 0},
        // halves away from zero, a hair off a half to its side
        {"2.5", 0, ScaledReading::ok, false, 3},
        {"-2.5", 0, ScaledReading::ok, true, 3},
        {"2.4999999999999999999999999999999", 0, ScaledReading::ok, false, 2},
        {"0.5", 0, ScaledReading::ok, false, 1},
        {"0.49999999999999999999999999", 0, ScaledReading::ok, false, 0},
        {"0.00048828125", 10, ScaledReading::ok, false, 1},   // 2^-11, half the step
        {"0.000488281249", 10, ScaledReading::ok, false, 0},
        {"-0.4", 0, ScaledReading::ok, true, 0},
        // the grid of a negative fraction length: steps of 4
        {"18014398509482010", -2, ScaledReading::ok, false, 4503599627370503u},  // a half: away
        {"18014398509482009.9", -2, ScaledReading::ok, false, 4503599627370502u},
        // forms of the literal grammar
        {"+7", 0, ScaledReading::ok, false, 7},
        {".5", 1, ScaledReading::ok, false, 1},
        {"5.", 0, ScaledReading::ok, false, 5},
        {"1E3", 0, ScaledReading::ok, false, 1000},
        {"1e-3", 20, ScaledReading::ok, false, 1048576u / 1000u + 1},  // 1048.576 rounds to 1049
        {"000123.4500e+2", 0, ScaledReading::ok, false, 12345},
        {"1e-400", 1024, ScaledReading::ok, false, 0},
        {"-0", 0, ScaledReading::ok, true, 0},
        {"", 0, ScaledReading::malformed, false, 0},
        {"-", 0, ScaledReading::malformed, false, 0},
        {".", 0, ScaledReading::malformed, false, 0},
        {"1e", 0, ScaledReading::malformed, false, 0},
        {"1e+", 0, ScaledReading::malformed, false, 0},
        {"1.2.3", 0, ScaledReading::malformed, false, 0},
        {"Inf", 0, ScaledReading::malformed, false, 0},
        {"NaN", 0, ScaledReading::malformed, false, 0},
        {"0x10", 0, ScaledReading::malformed, false, 0},
        {"1 2", 0, ScaledReading::malformed, false, 0},
    };
    for (const auto& r : rows) {
        bool negative = false;
        U128 magnitude = 0;
        const ScaledReading got = yx::readScaled(r.text, r.fractionLength, negative, magnitude);
        EXPECT_EQ(got, r.reading) << r.text;
        if (got != ScaledReading::ok || r.reading != ScaledReading::ok) continue;
        EXPECT_EQ(negative, r.negative) << r.text;
        EXPECT_EQ(hex128(magnitude), hex128(r.magnitude)) << r.text;
    }
}

// A text of digits · 10^power in exponent form.
std::string scientificText(const std::string& digits, int power) { return digits + "e" + std::to_string(power); }

// Values drawn over every width and fraction length of the types: each
// text the exact printer writes reads back to its value; the half between
// it and the next reads as the next (away from zero), and a hair below or
// above the half rounds to its side (in the wide draws, by a digit past those
// the reader keeps).
TEST(ExactNumberRead, PrintedValuesAndHalvesReadBack) {
    std::mt19937_64 rng(20240611);
    for (int draw = 0; draw < 1000; ++draw) {
        // One draw in three short: values, halves and hairs of at most 38
        // digits (read in 128-bit arithmetic; a hair of 10 more digits stays
        // within half a step, for a half's trailing zeros are at most 11);
        // the others over the whole range, their hairs past the digits read.
        const bool shortText = draw % 3 == 0;
        const int fractionLength = shortText ? static_cast<int>(rng() % 25) - 12
                                   : draw % 3 == 1 ? static_cast<int>(rng() % 129) - 64
                                                   : static_cast<int>(rng() % 2049) - 1024;
        const int bits = 1 + static_cast<int>(rng() % (shortText ? 24 : 127));
        const int hair = shortText ? 10 : 1200;
        U128 magnitude = (static_cast<U128>(rng()) << 64) | rng();
        magnitude >>= 128 - bits;
        magnitude |= static_cast<U128>(1) << (bits - 1);
        const bool negative = rng() % 2 == 1;
        SCOPED_TRACE("draw " + std::to_string(draw) + ": " + hex128(magnitude) + " * 2^" + std::to_string(-fractionLength));

        bool backNegative = false;
        U128 back = 0;
        const std::string printed = yx::exactDigitsText(negative, magnitude, -fractionLength);
        ASSERT_EQ(yx::readScaled(printed, fractionLength, backNegative, back), ScaledReading::ok) << printed;
        EXPECT_EQ(hex128(back), hex128(magnitude)) << printed;
        EXPECT_EQ(backNegative, negative) << printed;

        // The half after the value: (2 m + 1) 2^-(f + 1) = digits 10^power.
        int power = 0;
        const std::string half = yx::detail::exactDigits(2 * magnitude + 1, -fractionLength - 1, power);
        const std::string sign = negative ? "-" : "";
        ASSERT_EQ(yx::readScaled(sign + scientificText(half, power), fractionLength, backNegative, back), ScaledReading::ok);
        EXPECT_EQ(hex128(back), hex128(magnitude + 1)) << "the half";
        std::string below = half;
        below.back() = static_cast<char>(below.back() - 1);  // the last digit is not 0
        below += std::string(static_cast<std::size_t>(hair), '9');
        ASSERT_EQ(yx::readScaled(sign + scientificText(below, power - hair), fractionLength, backNegative, back),
                  ScaledReading::ok);
        EXPECT_EQ(hex128(back), hex128(magnitude)) << "a hair below the half";
        const std::string above = half + std::string(static_cast<std::size_t>(hair - 1), '0') + "1";
        ASSERT_EQ(yx::readScaled(sign + scientificText(above, power - hair), fractionLength, backNegative, back),
                  ScaledReading::ok);
        EXPECT_EQ(hex128(back), hex128(magnitude + 1)) << "a hair above the half";
    }
}

}  // namespace
