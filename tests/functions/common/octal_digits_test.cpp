// The octal-digit routines on the cases that matter: the digit rules, the
// edges of the 32-bit range, and values that must never reach an integer
// conversion (NaN, infinities, 2^31 and above).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "octal/octal_digits.h"

namespace {
using namespace fn::octal;
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(OctalDigits, HasOnlyOctalDigits) {
    struct Case {
        double x;
        bool octal;
    };
    // 2077777777 shows that ten digits can pass. The last row, 4294967303, would become 7 if it
    // were reduced modulo 2^32, so accepting it would reveal a wrapped conversion. Negative zero
    // passes because it compares equal to 0.
    const Case cases[] = {
        {0, true},          {7, true},          {8, false},           {10, true},         {9, false},
        {1.5, false},       {-1, false},        {nan, false},         {1777777777, true}, {2147483648.0, false},
        {inf, false},       {-inf, false},      {1e300, false},       {-0.0, true},       {2077777777, true},
        {2147483647, false} /* digit 8 */, {777, true}, {1e-300, false},
        {4294967296.0 + 7, false},
    };
    for (const Case& c : cases) EXPECT_EQ(hasOnlyOctalDigits(c.x), c.octal) << c.x;
}

// The accepted range is 0 to 2^31 - 1, so a negative whole number such as -1 is refused too.
TEST(OctalDigits, IsWholeInt32) {
    EXPECT_TRUE(isWholeInt32(0));
    EXPECT_TRUE(isWholeInt32(-0.0));
    EXPECT_TRUE(isWholeInt32(2147483647.0));
    // -0.5 would truncate to 0, so the fraction and sign have to be judged on the double itself.
    for (double x : {2147483648.0, -1.0, 2.5, nan, inf, -inf, -0.5}) EXPECT_FALSE(isWholeInt32(x)) << x;
}

TEST(OctalDigits, Conversions) {
    EXPECT_EQ(octalToDecimal(17), 15);
    EXPECT_EQ(octalToDecimal(777), 511);
    EXPECT_EQ(octalToDecimal(0), 0);
    // A 1 and nine 7s is 2 * 8^9 - 1 = 268435455.
    EXPECT_EQ(octalToDecimal(1777777777), 268435455);
    EXPECT_EQ(octalToDecimal(2077777777), 285212671);
    EXPECT_EQ(decimalToOctal(15), 17);
    EXPECT_EQ(decimalToOctal(8), 10);
    EXPECT_EQ(decimalToOctal(511), 777);
    EXPECT_EQ(decimalToOctal(0), 0);
    EXPECT_EQ(decimalToOctal(7), 7);
    // The old 32-bit form overflowed from here on; the exact forms:
    EXPECT_EQ(decimalToOctal(295600127), 2147477777);
    // One more than the value above: the carry turns 2147477777 into 2147500000, which passes
    // 2147483647, so the result needs a type wider than 32 bits.
    EXPECT_EQ(decimalToOctal(295600128), 2147500000);
    EXPECT_EQ(decimalToOctal(2147483647), 17777777777LL);
}

// The fixed seed makes every run draw the same values, and the C library's %o serves as the
// independent reference.
TEST(OctalDigits, RoundTripAgainstPrintf) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::int32_t> any(0, std::numeric_limits<std::int32_t>::max());
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t v = any(rng);
        char text[32];
        std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(v));
        EXPECT_EQ(decimalToOctal(v), std::stoll(text)) << v;
        // The way back takes a 32-bit argument, so the cast below must not overflow: 268435455
        // prints as 1777777777, which fits. About one draw in eight is this small, roughly 250 of
        // the 2000.
        if (v <= 268435455) {  // octal forms that fit 32 bits
            EXPECT_TRUE(hasOnlyOctalDigits(static_cast<double>(std::stoll(text))));
            EXPECT_EQ(octalToDecimal(static_cast<std::int32_t>(std::stoll(text))), v);
        }
    }
}
}  // namespace
