// Operations on hand-worked GF(8) values, polynomial products and the root
// search.
#include <gtest/gtest.h>

#include <vector>

#include "galois/GFTables.h"
#include "galois/gf_arith.h"

namespace {

// Checks the table-driven arithmetic in GF(8), a field small enough to work by hand, where the
// powers of alpha run 2, 4, 3, 6, 7, 5, 1. Single operations come first, then the polynomial
// product, division and root search that work on coefficient arrays over the same tables.
// Coefficients are stored from the constant term upwards.
class Gf8 : public ::testing::Test {
protected:
    GFTables t{3, 11};
    int32_t mul(int32_t a, int32_t b) { return gf_mul(a, b, 3, t.antilog, t.log); }
    int32_t div(int32_t a, int32_t b) { return gf_div(a, b, 3, t.antilog, t.log); }
    int32_t pow(int32_t a, int32_t y) { return gf_pow(a, y, 3, t.antilog, t.log); }
};

TEST_F(Gf8, HandWorkedValues) {
    // 3 is alpha^3 and 5 is alpha^6; the exponents add to 9, which is 2 modulo 7, and alpha^2 is
    // 4.
    EXPECT_EQ(mul(3, 5), 4);
    EXPECT_EQ(div(1, 3), 6);
    EXPECT_EQ(pow(3, -1), 6);
    EXPECT_EQ(pow(0, 0), 1);
    EXPECT_EQ(pow(0, 3), 0);
    EXPECT_EQ(pow(2, 7), 1);
    EXPECT_EQ(pow(2, 8), 2);
}

TEST_F(Gf8, ZeroOperandReadsNoTable) {
    // Tables that would give garbage if read: the product must still be 0.
    const std::vector<int32_t> poison(7, 12345);
    EXPECT_EQ(gf_mul(0, 5, 3, poison.data(), poison.data()), 0);
    EXPECT_EQ(gf_mul(5, 0, 3, poison.data(), poison.data()), 0);
}

TEST_F(Gf8, DivisionByZeroAndNegativePowerOfZeroStayInBounds) {
    EXPECT_EQ(div(5, 0), 0);
    EXPECT_EQ(pow(0, -2), 0);
}

TEST_F(Gf8, ProductOfTwoLinearFactors) {
    for (int32_t a = 0; a < 8; ++a) {
        for (int32_t b = 0; b < 8; ++b) {
            const int32_t A[2] = {1, a};
            const int32_t B[2] = {1, b};
            // -1 is no field element, so a coefficient left unwritten would show.
            int32_t r[3] = {-1, -1, -1};
            gf_conv(r, A, B, 2, 2, 3, t.antilog, t.log);
            EXPECT_EQ(r[0], 1);
            EXPECT_EQ(r[1], a ^ b);
            EXPECT_EQ(r[2], mul(a, b));
        }
    }
}

TEST_F(Gf8, DivisionByALinearFactor) {
    // (1 + 3z)(1 + 5z) = 1 + 6z + 4z^2, divided by 1 + 5z: 1 + 3z, remainder 0.
    int32_t B[3] = {1, 6, 4};
    const int32_t A[2] = {1, 5};
    int32_t Q[3] = {9, 9, 9};
    // The dividend is overwritten: B ends as the quotient 1, 3 followed by the remainder 0, and Q
    // holds the same quotient behind a leading 0.
    gf_deconv(B, A, Q, 3, 3, t.antilog, t.log);
    EXPECT_EQ(B[0], 1);
    EXPECT_EQ(B[1], 3);
    EXPECT_EQ(B[2], 0);
    EXPECT_EQ(Q[0], 0);
    EXPECT_EQ(Q[1], 1);
    EXPECT_EQ(Q[2], 3);
}

// A root is listed as the a of a factor 1 + a z, not as the z where the polynomial vanishes, and a
// double factor lists it twice.
struct RootCase {
    const char* name;
    std::vector<int32_t> poly;
    std::vector<int32_t> roots;
};

TEST_F(Gf8, RootSearch) {
    const int32_t a = 2;  // alpha
    const int32_t a2 = mul(a, a);
    const std::vector<RootCase> cases = {
        {"1 + z", {1, 1}, {1}},
        {"(1 + alpha z)^2", {1, 0, a2}, {a, a}},
        {"(1 + alpha z)^2 with trailing zeros", {1, 0, a2, 0, 0}, {a, a}},
        {"1 + z + z^2 (roots in GF(4) only)", {1, 1, 1}, {}},
        {"constant", {5}, {}},
    };
    for (const auto& c : cases) {
        const int32_t len = static_cast<int32_t>(c.poly.size());
        std::vector<int32_t> roots(static_cast<std::size_t>(len), 0), d(len), tmp(len), q(len);
        const int32_t count = gf_roots(roots.data(), c.poly.data(), d.data(), tmp.data(), q.data(), len, 3,
                                       t.antilog, t.log);
        // Only the first count entries are results; the rest are still the zeros the vector
        // started with.
        roots.resize(static_cast<std::size_t>(count));
        EXPECT_EQ(roots, c.roots) << c.name;
    }
}

}  // namespace
