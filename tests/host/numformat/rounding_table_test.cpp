// The rounding codes on the halves and just off them, as a table worked by
// hand: x quantised to an integer format (FL 0) under each code.
#include <gtest/gtest.h>

#include <cmath>

#include "numformat/Quantize.h"

namespace {

struct Row {
    double x;
    int expect[7];  // codes 0..6
};

// Codes: 0 toward zero, 1 nearest ties up, 2 ceiling, 3 floor,
//        4 nearest ties toward zero, 5 nearest ties away, 6 nearest ties even.
constexpr double kOff = 1.0 / 1024;
const Row kTable[] = {
    {-2.5, {-2, -2, -2, -3, -2, -3, -2}},
    {-1.5, {-1, -1, -1, -2, -1, -2, -2}},
    {-0.5, {0, 0, 0, -1, 0, -1, 0}},
    {0.5, {0, 1, 1, 0, 0, 1, 0}},
    {1.5, {1, 2, 2, 1, 1, 2, 2}},
    {2.5, {2, 3, 3, 2, 2, 3, 2}},
    {-2.5 - kOff, {-2, -3, -2, -3, -3, -3, -3}},
    {-2.5 + kOff, {-2, -2, -2, -3, -2, -2, -2}},
    {-0.5 - kOff, {0, -1, 0, -1, -1, -1, -1}},
    {-0.5 + kOff, {0, 0, 0, -1, 0, 0, 0}},
    {0.5 - kOff, {0, 0, 1, 0, 0, 0, 0}},
    {0.5 + kOff, {0, 1, 1, 0, 1, 1, 1}},
    {1.5 - kOff, {1, 1, 2, 1, 1, 1, 1}},
    {1.5 + kOff, {1, 2, 2, 1, 2, 2, 2}},
    {2.5 - kOff, {2, 2, 3, 2, 2, 2, 2}},
    {2.5 + kOff, {2, 3, 3, 2, 3, 3, 3}},
    {2.0, {2, 2, 2, 2, 2, 2, 2}},
};

TEST(RoundingTable, EveryCodeOnAndOffTheHalves)
{
    const numformat::FixptFormat f{true, 8, 0};
    for (const Row& row : kTable) {
        for (int code = 0; code <= 6; ++code) {
            const numformat::Quantized q =
                numformat::quantizeDouble(row.x, f, static_cast<fxpModeRounding_tag>(code), FXP_OVERFLOW_SATURATE);
            EXPECT_EQ(row.expect[code], q.stored) << "x = " << row.x << ", code " << code;
            EXPECT_EQ(row.x != std::floor(row.x), q.inexact);
            EXPECT_FALSE(q.overflow);
        }
    }
}

TEST(RoundingTable, SameTableAtAFractionLength)
{
    // The same values scaled by 2^-4 into a format with FL 4: identical stored integers.
    const numformat::FixptFormat f{true, 12, 4};
    for (const Row& row : kTable) {
        for (int code = 0; code <= 6; ++code) {
            const numformat::Quantized q = numformat::quantizeDouble(
                std::ldexp(row.x, -4), f, static_cast<fxpModeRounding_tag>(code), FXP_OVERFLOW_WRAP);
            EXPECT_EQ(row.expect[code], q.stored) << "x = " << row.x << ", code " << code;
        }
    }
}

TEST(RoundingTable, UnknownCodesActAsFloor)
{
    const numformat::FixptFormat f{true, 8, 0};
    EXPECT_EQ(-3, numformat::quantizeDouble(-2.5, f, static_cast<fxpModeRounding_tag>(9), FXP_OVERFLOW_WRAP).stored);
    EXPECT_EQ(2, numformat::quantizeDouble(2.5, f, static_cast<fxpModeRounding_tag>(-1), FXP_OVERFLOW_WRAP).stored);
}

TEST(OverflowCodes, WrapAndSaturate)
{
    const numformat::FixptFormat s8{true, 8, 0}, u8{false, 8, 0};
    auto q = [](double x, const numformat::FixptFormat& f, int ovf) {
        return numformat::quantizeDouble(x, f, FXP_ROUND_FLOOR, static_cast<fxpModeOverflow_tag>(ovf));
    };
    EXPECT_EQ(-128, q(128, s8, 0).stored);
    EXPECT_EQ(127, q(128, s8, 1).stored);
    EXPECT_EQ(127, q(-129, s8, 0).stored);
    EXPECT_EQ(-128, q(-129, s8, 1).stored);
    EXPECT_EQ(255, q(-1, u8, 0).stored);
    EXPECT_EQ(0, q(-1, u8, 1).stored);
    EXPECT_EQ(4, q(260, u8, 0).stored);
    EXPECT_TRUE(q(260, u8, 0).overflow);
    EXPECT_FALSE(q(255, u8, 0).overflow);
}

}  // namespace
