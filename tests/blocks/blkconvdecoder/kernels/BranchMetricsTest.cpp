/*
 * Checks the branch metric kernels, reached through two function tables, against metrics worked
 * out by hand or by a short loop. Each kernel fills 2^n entries indexed by codeword, with the
 * first received value at the highest bit. The unquantized kernels sum squared distances, the
 * quantized ones integer costs, and a selection can take positions out of the sum. Small wrappers
 * pick a table entry and return the metrics as a vector, so most tests are plain comparisons.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "vitdec/BranchMetrics.h"

namespace {

// The table has nine input types per selection row. The pointers are untyped, so the caller must
// pass data of the type its column and row expect. The fill of -99 makes an entry the kernel did
// not write visible.
std::vector<int32_t> quantized(int32_t column, int32_t row, const void* received, int32_t n, int32_t b,
                               const void* selection = nullptr)
{
    std::vector<int32_t> m(size_t{1} << n, -99);
    quantizedBranchMetricTable[9 * row + column](m.data(), received, n, b, selection);
    return m;
}

// Double kernels sit at even indices and single ones right after them. The size of rx sets n.
std::vector<double> unquantizedDouble(int32_t row, const std::vector<double>& rx, const void* selection = nullptr)
{
    std::vector<double> m(size_t{1} << rx.size(), -99.0);
    unquantizedBranchMetricTable[2 * row](m.data(), rx.data(), static_cast<int32_t>(rx.size()), selection);
    return m;
}

// For 0.5 the distances are 0.25 to +1 and 2.25 to -1.
TEST(UnquantizedBranchMetrics, SquaredDistanceFromPlusOneForZeroAndMinusOneForOne)
{
    EXPECT_EQ(unquantizedDouble(0, {0.5}), (std::vector<double>{0.25, 2.25}));
    const double x0 = 0.3;
    const double x1 = -1.7;
    const std::vector<double> m = unquantizedDouble(0, {x0, x1});
    EXPECT_DOUBLE_EQ(m[1], (x0 - 1) * (x0 - 1) + (x1 + 1) * (x1 + 1)); // bits 01
    EXPECT_DOUBLE_EQ(m[2], (x0 + 1) * (x0 + 1) + (x1 - 1) * (x1 - 1)); // bits 10
}

// Float addition depends on order and rounding, so the exact comparison holds only if the loop
// multiplies in double, rounds each square and adds from the last value, like the kernel.
TEST(UnquantizedBranchMetrics, SingleRoundsEachTermAndSumsFromTheLastValue)
{
    const std::vector<float> rx{0.1f, 0.7f, -0.3f};
    std::vector<float> m(8);
    unquantizedBranchMetricTable[1](m.data(), rx.data(), 3, nullptr);
    for (uint32_t c = 0; c < 8; ++c) {
        float sum = 0.0f;
        for (int i = 2; i >= 0; --i) {
            const float d = ((c >> (2 - i)) & 1u) != 0 ? rx[i] + 1.0f : rx[i] - 1.0f;
            sum += static_cast<float>(static_cast<double>(d) * static_cast<double>(d));
        }
        EXPECT_EQ(m[c], sum) << c;
    }
}

// An erased position adds nothing, so codewords that differ only there get equal metrics. Any
// value unequal to zero erases, 0.5 and NaN included, while -0.0 equals zero and keeps.
TEST(UnquantizedBranchMetrics, DoubleErasuresCountOnlyExactZero)
{
    const double erasures[] = {0.0, 1.0};
    const std::vector<double> m = unquantizedDouble(2, {0.4, -3.0}, erasures);
    EXPECT_EQ(m[0], m[1]);
    EXPECT_EQ(m[2], m[3]);
    EXPECT_NE(m[0], m[2]);
    const double nanErased[] = {std::nan(""), -0.0};
    const std::vector<double> n = unquantizedDouble(2, {0.4, -3.0}, nanErased);
    EXPECT_EQ(n[0], n[2]); // first value erased by NaN
    EXPECT_NE(n[0], n[1]); // -0.0 keeps the second value
    const double half[] = {0.5, 0.5};
    EXPECT_EQ(unquantizedDouble(2, {0.4, -3.0}, half), (std::vector<double>(4, 0.0)));
}

// The received bits 101 are codeword 5, so each metric is the number of bits in which the index
// differs from 5.
TEST(QuantizedBranchMetrics, HardDecisionsGiveHammingDistances)
{
    const uint8_t rx[] = {1, 0, 1};
    const std::vector<int32_t> m = quantized(3, 0, rx, 3, 1);
    EXPECT_EQ(m[5], 0);
    EXPECT_EQ(m[2], 3);
    EXPECT_EQ(m[4], 1);
    for (uint32_t c = 0; c < 8; ++c) {
        EXPECT_EQ(m[c], __builtin_popcount(c ^ 5u));
    }
}

// With three bits, 6 costs 6 as a zero and 7 - 6 = 1 as a one. Fractions are cut off, and nothing
// is clamped: 5 with two bits gives 3 - 5 = -2.
TEST(QuantizedBranchMetrics, SoftDecisionsCostValueOrComplement)
{
    const double rx[] = {6.0};
    EXPECT_EQ(quantized(0, 0, rx, 1, 3), (std::vector<int32_t>{6, 1}));
    const double truncated[] = {2.9};
    EXPECT_EQ(quantized(0, 0, truncated, 1, 3), (std::vector<int32_t>{2, 5}));
    const uint8_t tooLarge[] = {5};
    EXPECT_EQ(quantized(3, 0, tooLarge, 1, 2), (std::vector<int32_t>{5, -2}));
}

// The conversion is pinned down first because casting NaN or an out-of-range value to an integer
// is undefined in C++.
TEST(QuantizedBranchMetrics, FloatingValuesSaturateAndNaNCountsAsZero)
{
    EXPECT_EQ(saturatingToInt32(std::nan("")), 0);
    EXPECT_EQ(saturatingToInt32(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturatingToInt32(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturatingToInt32(2147483647.9), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(saturatingToInt32(-2147483648.9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(saturatingToInt32(-2.9), -2);
    const double rx[] = {std::nan("")};
    EXPECT_EQ(quantized(0, 0, rx, 1, 3), (std::vector<int32_t>{0, 7}));
    const float big[] = {std::numeric_limits<float>::infinity()};
    EXPECT_EQ(quantized(1, 0, big, 1, 3), (std::vector<int32_t>{std::numeric_limits<int32_t>::max(),
                                                                 7 - std::numeric_limits<int32_t>::max()}));
}

TEST(QuantizedBranchMetrics, SignedAndUnsignedThirtyTwoBitInputsAgreeBitForBit)
{
    const int32_t s[] = {-3, 5};
    const uint32_t u[] = {static_cast<uint32_t>(-3), 5u};
    EXPECT_EQ(quantized(6, 0, s, 2, 3), quantized(7, 0, u, 2, 3));
    const int8_t s8[] = {-1};
    // The byte stays -1 and is not read as 255, so its complement is 1 + 1 = 2.
    EXPECT_EQ(quantized(2, 0, s8, 1, 1), (std::vector<int32_t>{-1, 2})); // sign-extended
    const uint16_t u16[] = {65535};
    EXPECT_EQ(quantized(5, 0, u16, 1, 1), (std::vector<int32_t>{65535, 1 - 65535}));
}

// Both received bits are 1, so a kept position costs 1 wherever the codeword has a 0. Keeping only
// the first gives 1, 1, 0, 0; keeping only the second gives 1, 0, 1, 0.
TEST(QuantizedBranchMetrics, SelectionRowsTestTheirBytesAndValues)
{
    const uint8_t rx[] = {1, 1};
    const uint8_t keepFirst[] = {7, 0};     // puncture mask: nonzero keeps
    EXPECT_EQ(quantized(3, 1, rx, 2, 1, keepFirst), (std::vector<int32_t>{1, 1, 0, 0}));
    const double eraseFirst[] = {0.25, 0.0}; // double erasures: only 0.0 keeps
    EXPECT_EQ(quantized(3, 2, rx, 2, 1, eraseFirst), (std::vector<int32_t>{1, 0, 1, 0}));
    const uint8_t eraseSecond[] = {0, 3};    // boolean erasures: nonzero erases
    EXPECT_EQ(quantized(3, 3, rx, 2, 1, eraseSecond), (std::vector<int32_t>{1, 1, 0, 0}));
    const uint8_t eraseAll[] = {1, 1};
    EXPECT_EQ(quantized(3, 3, rx, 2, 1, eraseAll), (std::vector<int32_t>(4, 0)));
}

// Compares function pointers: column 8 must hold the same kernel as column 3 in all four rows.
TEST(QuantizedBranchMetrics, BooleanColumnRepeatsTheByteKernel)
{
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(quantizedBranchMetricTable[9 * row + 8], quantizedBranchMetricTable[9 * row + 3]);
        for (int c = 0; c < 8; ++c) {
            EXPECT_NE(quantizedBranchMetricTable[9 * row + c], nullptr);
        }
    }
}

} // namespace
