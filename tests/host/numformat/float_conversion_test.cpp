// Conversion from floating point (scale, then toward zero; NaN to 0;
// saturation) against quantisation of a double's exact value with modes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numformat/Quantize.h"

namespace {

using numformat::FixptFormat;

TEST(ConvertFromFloat, ScalesThenTruncatesTowardZero)
{
    const FixptFormat f{true, 8, 2};  // steps of 0.25, range -32 .. 31.75
    EXPECT_EQ(5, numformat::convertFromFloat(1.3, f).stored);    // 5.2 -> 5
    EXPECT_EQ(-5, numformat::convertFromFloat(-1.3, f).stored);  // -5.2 -> -5, not -6
    // -1.99 scales to -7.96; dropping the fraction gives -7, where rounding to nearest would give
    // -8.
    EXPECT_EQ(-7, numformat::convertFromFloat(-1.99, f).stored);
    EXPECT_TRUE(numformat::convertFromFloat(-1.3, f).inexact);
    // -1.25 is exactly -5 steps of 0.25, so nothing is lost.
    EXPECT_FALSE(numformat::convertFromFloat(-1.25, f).inexact);
}

TEST(ConvertFromFloat, NaNGivesZeroAndOutOfRangeSaturates)
{
    const double inf = std::numeric_limits<double>::infinity();
    const FixptFormat s16{true, 16, 0}, u8{false, 8, 3}, wide{true, 128, 10};
    EXPECT_EQ(0, numformat::convertFromFloat(std::nan(""), s16).stored);
    // NaN is turned into 0 without being reported as an overflow, unlike the infinities.
    EXPECT_FALSE(numformat::convertFromFloat(std::nan(""), s16).overflow);
    EXPECT_EQ(32767, numformat::convertFromFloat(1e9, s16).stored);
    EXPECT_EQ(-32768, numformat::convertFromFloat(-inf, s16).stored);
    EXPECT_TRUE(numformat::convertFromFloat(-inf, s16).overflow);
    EXPECT_EQ(0, numformat::convertFromFloat(-3.0, u8).stored);  // unsigned: negative values saturate to 0
    // 40.0 scales by 2^3 to 320, above the largest stored value of 255.
    EXPECT_EQ(255, numformat::convertFromFloat(40.0, u8).stored);
    EXPECT_EQ(numformat::maxStored(wide), numformat::convertFromFloat(inf, wide).stored);
    // -3 * 2^70 scales by 2^10 to -3 * 2^80, which fits the 128-bit format but not 64 bits, so the
    // expected value is built as a BigInt.
    EXPECT_EQ(numformat::BigInt(-3) << 80, numformat::convertFromFloat(-std::ldexp(3.0, 70), wide).stored);
}

TEST(ConvertFromFloat, DiffersFromModesOnlyWhereItShould)
{
    // The fixed-point-source rule applies the modes; the floating rule does not.
    const FixptFormat f{true, 8, 0};
    // Floor takes -2.5 down to -3, while the floating rule drops the fraction and gives -2.
    EXPECT_EQ(-3, numformat::quantizeDouble(-2.5, f, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP).stored);
    EXPECT_EQ(-2, numformat::convertFromFloat(-2.5, f).stored);
    // 128 is one above the range of a signed 8-bit integer: wrapping gives -128, saturating gives
    // 127.
    EXPECT_EQ(-128, numformat::quantizeDouble(128.0, f, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP).stored);
    EXPECT_EQ(127, numformat::convertFromFloat(128.0, f).stored);
    EXPECT_EQ(0, numformat::quantizeDouble(std::nan(""), f, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP).stored);
}

TEST(ExactFromDouble, IsExactForSubnormalsAndLargeValues)
{
    // 0.1 and 1/3 are not finite binary fractions, but the doubles nearest to them are, and those
    // are what must come back. 5e-324 is the smallest subnormal and 2^1000 lies far beyond any
    // built-in integer.
    for (double v : {0.1, -3.75, 5e-324, -std::ldexp(1.0, 1000), 1.0 / 3}) {
        numformat::ExactValue e;
        ASSERT_TRUE(numformat::exactFromDouble(v, e));
        EXPECT_EQ(v, numformat::toDouble(e.mant, e.fracLength));
    }
    numformat::ExactValue e;
    // Infinity has no finite mantissa, so the function reports false.
    EXPECT_FALSE(numformat::exactFromDouble(std::numeric_limits<double>::infinity(), e));
}

}  // namespace
