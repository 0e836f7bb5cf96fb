// Symbol and digit conversions: the worked tables, Gray against the
// binary-reflected sequence and its prefix-XOR inverse, and the edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernels/symbol_conversions.h"

namespace {

using Bits = std::vector<std::int32_t>;

Bits bitsOf(const Bits& bipolar, std::int32_t m, bool gray) {
    Bits out(bipolar.size() * 2, 7);
    symbolToDigitsInt32(bipolar.data(), m, static_cast<std::int32_t>(bipolar.size()), true, gray, out.data(), 2, 2,
                        false);
    return out;
}

TEST(CpmConversions, BitPairsOfFourLevels) {
    EXPECT_EQ(bitsOf({-3, -1, 1, 3}, 4, false), (Bits{0, 0, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(bitsOf({-3, -1, 1, 3}, 4, true), (Bits{0, 0, 0, 1, 1, 1, 1, 0}));
}

TEST(CpmConversions, TwoLevels) {
    const std::int32_t in[] = {-1, 1};
    std::int8_t out[2] = {9, 9};
    symbolToDigitsInt8(in, 2, 2, true, false, out, 2, 1, false);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
}

TEST(CpmConversions, EveryMemberAgrees) {
    const std::int32_t in[] = {-7, -5, -3, -1, 1, 3, 5, 7};
    std::int8_t i8[24];
    std::uint8_t u8[24];
    std::int16_t i16[24];
    std::int32_t i32[24];
    double d[24];
    symbolToDigitsInt8(in, 8, 8, true, true, i8, 2, 3, false);
    symbolToDigitsUint8(in, 8, 8, true, true, u8, 2, 3, false);
    symbolToDigitsInt16(in, 8, 8, true, true, i16, 2, 3, false);
    symbolToDigitsInt32(in, 8, 8, true, true, i32, 2, 3, false);
    symbolToDigitsDouble(in, 8, 8, true, true, d, 2, 3, false);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(i8[i], i32[i]);
        EXPECT_EQ(u8[i], i32[i]);
        EXPECT_EQ(i16[i], i32[i]);
        EXPECT_EQ(d[i], i32[i]);
    }
}

// Gray of u is the u-th word of the binary-reflected code; its prefix XOR
// (each bit the XOR of the bits above it) gives u back.
TEST(CpmConversions, GrayIsTheBinaryReflectedCode) {
    const std::int32_t reflected[] = {0, 1, 3, 2, 6, 7, 5, 4};
    for (std::int32_t u = 0; u < 8; ++u) {
        std::int32_t bits[3];
        symbolToDigitsInt32(&u, 8, 1, false, true, bits, 2, 3, false);
        EXPECT_EQ(bits[0] * 4 + bits[1] * 2 + bits[2], reflected[u]) << u;
    }
    for (std::int32_t m = 2, k = 1; m <= 256; m *= 2, ++k) {
        for (std::int32_t u = 0; u < m; ++u) {
            const std::int32_t a = 2 * u - m + 1;
            std::vector<std::int32_t> bits(static_cast<std::size_t>(k));
            symbolToDigitsInt32(&a, m, 1, true, true, bits.data(), 2, k, false);
            std::int32_t decoded = 0;
            std::int32_t prefix = 0;
            for (std::int32_t b : bits) {
                prefix ^= b;
                decoded = decoded * 2 + prefix;
            }
            ASSERT_EQ(decoded, u) << "M " << m;
        }
    }
}

TEST(CpmConversions, BipolarDigitsOfAMemoryState) {
    // State 6 of M 4 with two digits: 1, 2 most significant first -> -1, 1.
    const std::int32_t state = 6;
    std::int32_t digits[2];
    symbolToDigitsInt32(&state, 4, 1, false, false, digits, 4, 2, true);
    EXPECT_EQ(digits[0], -1);
    EXPECT_EQ(digits[1], 1);
    double real[2];
    symbolToDigitsDouble(&state, 4, 1, false, false, real, 4, 2, true);
    EXPECT_EQ(real[0], -1.0);
    EXPECT_EQ(real[1], 1.0);
    // Leading digits beyond the value, and a value of b^n or more.
    const std::int32_t big[] = {1, 21};
    std::int32_t out[4];
    symbolToDigitsInt32(big, 4, 2, false, false, out, 4, 2, false);
    EXPECT_EQ((Bits{out[0], out[1], out[2], out[3]}), (Bits{0, 1, 1, 1}));
}

TEST(CpmConversions, ANegativeIndexLeavesItsOutputs) {
    const std::int32_t in[] = {-5, 1};  // -5 with M 4: index -1
    std::int32_t out[4] = {7, 7, 7, 7};
    symbolToDigitsInt32(in, 4, 2, true, false, out, 2, 2, false);
    EXPECT_EQ((Bits{out[0], out[1], out[2], out[3]}), (Bits{7, 7, 1, 0}));
}

TEST(CpmConversions, DigitsToSymbol) {
    std::uint32_t out = 99;
    // Bipolar 1, -3 with M 4: indices 2, 0 -> 2 x 4 + 0.
    const double prehistory[] = {1.0, -3.0};
    digitsToSymbolDouble(prehistory, 4, 2, 1, &out, true);
    EXPECT_EQ(out, 8u);
    const float single[] = {1.0f, -3.0f};
    digitsToSymbolSingle(single, 4, 2, 1, &out, true);
    EXPECT_EQ(out, 8u);
    const std::int32_t ints[] = {1, -3};
    digitsToSymbolInt32(ints, 4, 2, 1, &out, true);
    EXPECT_EQ(out, 8u);
    // An even bipolar value: (4 - 1 + 0) x 0.5 truncates to 1.
    const double even = 0.0;
    digitsToSymbolDouble(&even, 4, 1, 1, &out, true);
    EXPECT_EQ(out, 1u);
    const std::int32_t evenInt = 0;
    digitsToSymbolInt32(&evenInt, 4, 1, 1, &out, true);
    EXPECT_EQ(out, 1u);
    // A negative converted digit counts by its absolute value: -9 -> -3 -> 3.
    const double negative = -9.0;
    digitsToSymbolDouble(&negative, 4, 1, 1, &out, true);
    EXPECT_EQ(out, 3u);
    // n = 0 gives 0.
    digitsToSymbolDouble(prehistory, 4, 0, 1, &out, true);
    EXPECT_EQ(out, 0u);
    // Sum and weight wrap in 32 bits: 33 digits of 1 in base 2.
    std::vector<std::int32_t> ones(33, 1);
    digitsToSymbolInt32(ones.data(), 2, 33, 1, &out, false);
    EXPECT_EQ(out, 0xFFFFFFFFu);
    // Several groups.
    const std::int32_t groups[] = {1, 0, 1, 1};
    std::uint32_t two[2];
    digitsToSymbolInt32(groups, 2, 2, 2, two, false);
    EXPECT_EQ(two[0], 2u);
    EXPECT_EQ(two[1], 3u);
}

}  // namespace
