// The decoder's Chien search leaves the locator, its quotient arrays and "d"
// exactly as the element-by-element search gf_roots does, for locators that
// split into distinct, repeated or no linear factors.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../support/RefField.h"
#include "cyclicdec/Berlekamp.h"
#include "galois/GFTables.h"
#include "galois/gf_arith.h"

namespace {

// Each array starts from its own fill value, the same for both searches, so an element that only
// one of them writes shows up as a difference unless it happens to be given the fill value.
struct Arrays {
    explicit Arrays(int len) : errloc(len - 1, 77), d(len, 88), tmp(len, 99), q(len, 55) {}
    std::vector<int32_t> errloc, d, tmp, q;
};

// Of every four trials, two multiply independently drawn factors, one repeats the previous factor
// about half the time, and one draws coefficients that need not split at all.
void compareOn(int m, int p, int t, unsigned seed) {
    const RefField field(m, p);
    const GFTables tables(m, p);
    // Room for degree 2t, beyond the t errors a decoder can correct.
    const int len = 2 * t + 1;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> element(1, field.n());
    for (int trial = 0; trial < 200; ++trial) {
        // Product of r linear factors (1 + X z), some repeated, or random coefficients.
        const int r = 1 + static_cast<int>(rng() % static_cast<unsigned>(2 * t));
        std::vector<int32_t> poly(static_cast<std::size_t>(len), 0);
        poly[0] = 1;
        if (trial % 4 == 3) {
            for (int j = 1; j <= r; ++j) poly[static_cast<std::size_t>(j)] = element(rng);
        } else {
            int previous = element(rng);
            for (int k = 0; k < r; ++k) {
                const int X = (trial % 4 == 2 && k > 0 && rng() % 2 == 0) ? previous : element(rng);
                previous = X;
                // Multiplies by (1 + X z) in place. Going down keeps poly[j - 1] at its old value:
                // 1 + 2z times 1 + 3z gives 1 + z + 6z^2, while going up would use the new poly[1]
                // and give 3 as the last coefficient.
                for (int j = k + 1; j >= 1; --j) poly[static_cast<std::size_t>(j)] ^= field.mul(X, poly[j - 1]);
            }
        }
        // Only findErrorLocators is told the degree; gf_roots gets the full length.
        int deg = 0;
        for (int j = len - 1; j >= 0; --j) {
            if (poly[static_cast<std::size_t>(j)] != 0) {
                deg = j;
                break;
            }
        }
        if (deg < 1) continue;
        Arrays fast(len), literal(len);
        const int32_t nFast = findErrorLocators(fast.errloc.data(), poly.data(), deg, fast.d.data(), fast.tmp.data(),
                                                fast.q.data(), len, m, tables.antilog, tables.log);
        // The literal search starts from zeroed locators but the fast one from 77, so
        // findErrorLocators has to clear the entries it finds no root for.
        for (auto& v : literal.errloc) v = 0;
        const int32_t nLiteral = gf_roots(literal.errloc.data(), poly.data(), literal.d.data(), literal.tmp.data(),
                                          literal.q.data(), len, m, tables.antilog, tables.log);
        ASSERT_EQ(nFast, nLiteral) << "trial " << trial;
        ASSERT_EQ(fast.errloc, literal.errloc) << "trial " << trial;
        ASSERT_EQ(fast.d, literal.d) << "trial " << trial;
        ASSERT_EQ(fast.tmp, literal.tmp) << "trial " << trial;
        ASSERT_EQ(fast.q, literal.q) << "trial " << trial;
    }
}

TEST(LocatorSearch, SameArraysAsTheElementByElementSearchGf16) { compareOn(4, 19, 2, 1); }
TEST(LocatorSearch, SameArraysAsTheElementByElementSearchGf256) { compareOn(8, 285, 8, 2); }
TEST(LocatorSearch, SameArraysAsTheElementByElementSearchGf1024) { compareOn(10, 1033, 3, 3); }

}  // namespace
