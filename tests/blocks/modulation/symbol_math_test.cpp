// Bits per symbol and rounding.
#include <gtest/gtest.h>

#include "modulation/symbol_math.h"

namespace {

// The smallest k >= 1 with 2^k >= M, by counting.
int smallestCoveringExponent(unsigned M) {
    int k = 1;
    // For M = 5 the powers 2 and 4 are too small and 8 covers it, so k is 3. Starting at k = 1
    // makes M = 2 give 1 without a pass.
    while ((1u << k) < M) {
        ++k;
    }
    return k;
}

TEST(BitsPerSymbol, SmallOrders) {
    // Indexed by M. Orders 0 and 1 also give 1, so no order has zero bits.
    const int expected[17] = {1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    for (unsigned M = 0; M <= 16; ++M) {
        EXPECT_EQ(bitsPerSymbol(M), expected[M]) << "M = " << M;
    }
}

TEST(BitsPerSymbol, EveryOrderUpTo2To16IsTheSmallestCoveringExponent) {
    for (unsigned M = 2; M <= (1u << 16); ++M) {
        // ASSERT stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(bitsPerSymbol(M), smallestCoveringExponent(M)) << "M = " << M;
    }
}

TEST(BitsPerSymbol, OneWhenAsked) {
    // The flag overrides the order: 16 has 4 bits, but counts as 1 when asked.
    EXPECT_EQ(bitsPerSymbolOrOne(16, true), 1);
    EXPECT_EQ(bitsPerSymbolOrOne(16, false), 4);
    EXPECT_EQ(bitsPerSymbol(1u << 30), 30);
}

TEST(RoundHalfAwayFromZero, HalvesGoAwayFromZero) {
    struct Case {
        double x;
        double expected;
    };
    // The last three rows expect zero; -0.0 equals 0.0, so the sign of a zero result is not
    // checked.
    const Case cases[] = {{-2.5, -3.0}, {2.5, 3.0}, {-0.5, -1.0}, {0.4999, 0.0}, {-0.4999, 0.0}, {0.0, 0.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfAwayFromZero(c.x), c.expected) << c.x;
        EXPECT_EQ(roundHalfAwayFromZeroSingle(static_cast<float>(c.x)), static_cast<float>(c.expected)) << c.x;
    }
}

TEST(RoundHalfAwayFromZero, SingleAddsTheHalfInSinglePrecision) {
    // 0.49999997f + 0.5f rounds to 1.0f in single precision; in double it
    // stays below 1.
    const float x = 0.49999997f;
    EXPECT_EQ(roundHalfAwayFromZeroSingle(x), 1.0f);
    EXPECT_EQ(roundHalfAwayFromZero(static_cast<double>(x)), 0.0);
}

}  // namespace
