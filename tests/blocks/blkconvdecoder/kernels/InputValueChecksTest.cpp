/*
 * Checks that a received value is accepted only if it is a whole number from 0 to 2^bits - 1,
 * using a helper that turns a thrown VitRuntimeError into false for single values and calling the
 * typed functions directly for short frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "vitdec/InputValueChecks.h"

namespace {

template <typename T>
bool passes(T value, int32_t bits)
{
    try {
        checkInputValues(&value, 1, bits);
        return true;
    } catch (const VitRuntimeError&) {
        return false;
    }
}

TEST(InputValueChecks, FloatingValuesMustBeIntegersBelowTwoToTheBits)
{
    EXPECT_FALSE(passes(2.0, 1));
    EXPECT_TRUE(passes(1.0, 1));
    EXPECT_FALSE(passes(0.5, 1));
    // Negative zero compares equal to zero, so its sign bit alone must not reject it.
    EXPECT_TRUE(passes(-0.0, 1));
    EXPECT_FALSE(passes(std::nan(""), 3));
    EXPECT_FALSE(passes(std::numeric_limits<double>::infinity(), 3));
    EXPECT_FALSE(passes(-1.0, 3));
    EXPECT_TRUE(passes(7.0f, 3));
    EXPECT_FALSE(passes(7.5f, 3));
    EXPECT_FALSE(passes(std::nanf(""), 3));
}

TEST(InputValueChecks, IntegerValuesMustLieInRange)
{
    EXPECT_TRUE(passes(uint8_t{255}, 8));
    EXPECT_FALSE(passes(uint8_t{255}, 7));
    // Read as unsigned 16-bit, -1 would be 65535 and fit from 16 bits upward, so the loop goes on
    // to 19.
    for (int b = 1; b < 20; ++b) {
        EXPECT_FALSE(passes(int16_t{-1}, b));
    }
    EXPECT_FALSE(passes(int8_t{-128}, 8));
    EXPECT_TRUE(passes(int32_t{7}, 3));
    EXPECT_FALSE(passes(int32_t{8}, 3));
    EXPECT_TRUE(passes(uint32_t{0xFFFFFFFFu}, 32));
    EXPECT_FALSE(passes(uint32_t{0xFFFFFFFFu}, 31));
    EXPECT_TRUE(passes(uint16_t{1}, 1));
}

TEST(InputValueChecks, ThrowsAtTheFirstBadValueAndIgnoresEmptyFrames)
{
    const double frame[] = {0.0, 1.0, 3.0, 1.0};
    // A count of 2 stops before the 3.0 at index 2.
    EXPECT_NO_THROW(checkInputValuesDouble(frame, 2, 1));
    EXPECT_THROW(checkInputValuesDouble(frame, 4, 1), VitRuntimeError);
    EXPECT_NO_THROW(checkInputValuesDouble(nullptr, 0, 1));
    EXPECT_NO_THROW(checkInputValuesUint32(nullptr, -3, 1));
}

} // namespace
