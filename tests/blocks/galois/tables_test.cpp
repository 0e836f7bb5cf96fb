// The log and antilog tables against hand-worked and standard tables.
#include <gtest/gtest.h>

#include <vector>

#include "galois/GFTables.h"
#include "galois/gf_arith.h"

namespace {

// Checks the tables a GFTables builds for GF(2^m), and polyMulMod, which multiplies without them.
// As the expected values show, antilog entry i holds alpha^(i+1) and log entry v - 1 holds the
// exponent of element v, each table having 2^m - 1 entries. The two copy helpers turn the raw
// arrays into vectors that compare in one step. They read through the pointers, so they need a
// table that was built, and the test of refused degrees looks at the pointers instead.
std::vector<int32_t> antilogOf(const GFTables& t) { return {t.antilog, t.antilog + ((1 << t.m) - 1)}; }
std::vector<int32_t> logOf(const GFTables& t) { return {t.log, t.log + ((1 << t.m) - 1)}; }

TEST(GaloisTables, Gf8FromX3PlusXPlus1) {
    const GFTables t(3, 11);
    EXPECT_EQ(antilogOf(t), (std::vector<int32_t>{2, 4, 3, 6, 7, 5, 1}));
    EXPECT_EQ(logOf(t), (std::vector<int32_t>{0, 1, 3, 2, 6, 4, 5}));
}

TEST(GaloisTables, Gf16FromX4PlusXPlus1) {
    const GFTables t(4, 19);
    EXPECT_EQ(antilogOf(t), (std::vector<int32_t>{2, 4, 8, 3, 6, 12, 11, 5, 10, 7, 14, 15, 13, 9, 1}));
}

TEST(GaloisTables, TopTermOfThePolynomialMayBeLeftOut) {
    const GFTables withTop(3, 11);
    // 11 is binary 1011 and 3 is 0011: only the x^3 bit differs, which the degree already implies.
    const GFTables withoutTop(3, 3);
    EXPECT_EQ(antilogOf(withTop), antilogOf(withoutTop));
    EXPECT_EQ(logOf(withTop), logOf(withoutTop));
}

TEST(GaloisTables, Gf256MatchesTheStandardPowerTable) {
    const GFTables t(8, 285);
    // alpha^8 is 256, and 256 xor 285 = 29.
    EXPECT_EQ(t.antilog[7], 29);   // alpha^8
    EXPECT_EQ(t.antilog[24], 3);   // alpha^25
    EXPECT_EQ(t.antilog[254], 1);  // alpha^255
    EXPECT_EQ(t.log[29 - 1], 8);
    EXPECT_EQ(t.log[3 - 1], 25);
}

TEST(GaloisTables, IrreducibleButNotPrimitiveRepeatsWithPeriodFive) {
    const GFTables t(4, 31);  // x^4 + x^3 + x^2 + x + 1: alpha^5 = 1
    const auto a = antilogOf(t);
    // The powers run 2, 4, 8, 15, 1 and start again. Element 1 is reached at exponents 5 and 10,
    // so log[0] is 10.
    for (int i = 5; i < 15; ++i) EXPECT_EQ(a[i], a[i - 5]) << i;
    // Reached elements keep their largest exponent below 15, the others 0.
    EXPECT_EQ(logOf(t), (std::vector<int32_t>{10, 11, 0, 12, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 14}));
}

TEST(GaloisTables, DegreesOutsideTwoToSixteenBuildNothing) {
    for (int32_t m : {1, 0, 17, 31}) {
        const GFTables t(m, 3);
        EXPECT_EQ(t.antilog, nullptr) << m;
        EXPECT_EQ(t.log, nullptr) << m;
    }
}

TEST(GaloisTables, ProductWithoutTables) {
    // (x + 1)(x^2 + 1) = x^3 + x^2 + x + 1, which is 15, and 15 xor 11 = 4.
    EXPECT_EQ(polyMulMod(3, 5, 3, 11), 4);
    EXPECT_EQ(polyMulMod(1, 1, 1, 3), 1);  // GF(2): a AND b
    EXPECT_EQ(polyMulMod(128, 2, 8, 285), 29);
}

}  // namespace
