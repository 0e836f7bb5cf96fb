// The bit and symbol-range predicates of the modulators, including the
// floating values whose int32 conversion would be undefined.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "modulation/symbol_value_checks.h"

namespace {

// Checks the predicates that decide whether an input element is a bit, 0 or 1, or a symbol, an
// integer in 0 .. M-1. The functions named by type are tested first, then the overloads that
// choose among them by element type. The samples are picked so that a shortcut such as truncating,
// converting to int32 or looking at the low bits would give a wrong answer.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(BitValue, OnlyZeroAndOne) {
    EXPECT_TRUE(isBitValueInt8(0));
    EXPECT_TRUE(isBitValueInt8(1));
    EXPECT_FALSE(isBitValueInt8(2));
    // The integer bit tests take unsigned values; a signed -1 arrives as 255 and is refused.
    EXPECT_FALSE(isBitValueInt8(static_cast<std::uint8_t>(static_cast<std::int8_t>(-1))));
    // The low byte of 0x100 is 0, and 0x80000001 below ends in a 1 bit, so a test of the low part
    // alone would accept both.
    EXPECT_FALSE(isBitValueInt16(0x100));
    EXPECT_FALSE(isBitValueInt32(0x80000001u));
    EXPECT_TRUE(isBitValueInt32(1));
    for (double v : {0.0, -0.0, 1.0}) {
        EXPECT_TRUE(isBitValueDouble(v)) << v;
        EXPECT_TRUE(isBitValueSingle(static_cast<float>(v))) << v;
    }
    // 1.0 + 1e-15 still differs from 1 in double but would round to 1.0f in single, so the single
    // list uses 1.0f + 1e-7f instead.
    for (double v : {2.0, 0.5, -1.0, kNaN, kInf, 1.0 + 1e-15}) {
        EXPECT_FALSE(isBitValueDouble(v)) << v;
    }
    for (float v : {2.0f, 0.5f, -1.0f, static_cast<float>(kNaN), 1.0f + 1e-7f}) {
        EXPECT_FALSE(isBitValueSingle(v)) << v;
    }
}

TEST(SymbolInRange, IntegerTypes) {
    EXPECT_TRUE(isSymbolInRangeUInt8(3, 4));
    EXPECT_FALSE(isSymbolInRangeUInt8(4, 4));
    EXPECT_TRUE(isSymbolInRangeUInt8(255, 256));
    // M itself is the first value out of range, even at the top of the type.
    EXPECT_FALSE(isSymbolInRangeUInt16(65535, 65535));
    EXPECT_FALSE(isSymbolInRangeInt8(-1, 4));
    EXPECT_FALSE(isSymbolInRangeInt16(-1, 4));
    EXPECT_FALSE(isSymbolInRangeInt32(-1, 4));
    EXPECT_FALSE(isSymbolInRangeInt32(std::numeric_limits<std::int32_t>::min(), 4));
    EXPECT_TRUE(isSymbolInRangeInt32(1073741823, 1073741824));
    // From 0x80000000 on, these values would turn negative as int32 and pass a test that only asks
    // for less than M; 4 is the plain upper edge.
    for (std::uint32_t v : {4u, 0x80000000u, 0x80000003u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(isSymbolInRangeUInt32(v, 4)) << v;
    }
    EXPECT_TRUE(isSymbolInRangeUInt32(3u, 4));
}

TEST(SymbolInRange, FloatingValuesTestedBeforeAnyConversion) {
    for (double v : {0.0, -0.0, 3.0}) {
        EXPECT_TRUE(isSymbolInRangeDouble(v, 4)) << v;
        EXPECT_TRUE(isSymbolInRangeSingle(static_cast<float>(v), 4)) << v;
    }
    // 4294967296.0 is 2^32 and would become symbol 0 if only its low 32 bits were kept. NaN, the
    // infinities and the large values have no int32 equivalent, so they must be refused while
    // still floating.
    for (double v : {4.0, -1.0, 1.5, kNaN, kInf, -kInf, 1e10, -1e10, 2147483648.0, 4294967295.0, 4294967296.0}) {
        EXPECT_FALSE(isSymbolInRangeDouble(v, 4)) << v;
        EXPECT_FALSE(isSymbolInRangeSingle(static_cast<float>(v), 4)) << v;
    }
    // Tested in double alone: a float has 24 significant bits and would round 1073741823 up to
    // 1073741824, which equals M.
    EXPECT_TRUE(isSymbolInRangeDouble(1073741823.0, 1073741824));
    EXPECT_FALSE(isSymbolInRangeSingle(1.5f, 4));
}

// The overloads by element type pick the test of their type: a negative
// signed value is neither a bit nor a symbol.
TEST(SymbolValueOverloads, PickTheTestOfTheElementType) {
    // A negative value of each signed width must be refused, while -0.0 counts as the bit 0
    // because it compares equal to it.
    EXPECT_FALSE(isBitValue(static_cast<std::int8_t>(-1)));
    EXPECT_FALSE(isBitValue(static_cast<std::int16_t>(-1)));
    EXPECT_FALSE(isBitValue(static_cast<std::int32_t>(-1)));
    EXPECT_TRUE(isBitValue(static_cast<std::uint16_t>(1)));
    EXPECT_FALSE(isBitValue(static_cast<std::uint32_t>(2)));
    EXPECT_TRUE(isBitValue(-0.0));
    EXPECT_FALSE(isBitValue(0.5f));
    EXPECT_FALSE(isSymbolInRange(static_cast<std::int8_t>(-1), 4));
    EXPECT_TRUE(isSymbolInRange(static_cast<std::uint8_t>(3), 4));
    EXPECT_FALSE(isSymbolInRange(static_cast<std::uint32_t>(0xFFFFFFFFu), 4));
    EXPECT_FALSE(isSymbolInRange(1e10, 4));
    EXPECT_FALSE(isSymbolInRange(2.5f, 4));
}

}  // namespace
