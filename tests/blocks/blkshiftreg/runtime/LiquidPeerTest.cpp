// The block's sequence against liquid-dsp's m-sequence generator for the
// same primitive polynomials: one period of each is a cyclic shift of the
// other. The reversed polynomial gives a different sequence, so this pins
// the order of the taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <vector>

// liquid.h uses C99 complex types; C++ sees them as std::complex.
#include <liquid/liquid.h>

#include "PnSettings.h"
#include "PrimitivePolynomials.h"

namespace {

// The polynomial as liquid's generator word, in the peer's own bit order:
// bit k holds dialog element k, so [1 0 1 1] (x^3 + x + 1) is 0b1101.
unsigned liquidGenerator(const std::vector<int>& dialogVector) {
    unsigned g = 0;
    for (std::size_t k = 0; k < dialogVector.size(); ++k) g |= static_cast<unsigned>(dialogVector[k]) << k;
    return g;
}

std::vector<int> liquidPeriod(const std::vector<int>& dialogVector) {
    const unsigned L = static_cast<unsigned>(dialogVector.size() - 1);
    msequence ms = msequence_create(L, liquidGenerator(dialogVector), 1);
    std::vector<int> s((std::size_t{1} << L) - 1);
    for (int& b : s) b = static_cast<int>(msequence_advance(ms));
    msequence_destroy(ms);
    return s;
}

std::vector<int> blockPeriod(const std::vector<int>& dialogVector) {
    const std::size_t L = dialogVector.size() - 1;
    const int N = (1 << L) - 1;
    std::vector<int> first(L, 0);
    first.back() = 1;
    auto model = pnModel(PnSettings{}.polynomial(dialogVector).initialStates(first).mask(first).frames(N));
    return asBits(runOutputs(*model, 1));
}

bool isCyclicShift(const std::vector<int>& a, const std::vector<int>& b) {
    if (a.size() != b.size()) return false;
    std::vector<int> twice(a);
    twice.insert(twice.end(), a.begin(), a.end());
    return std::search(twice.begin(), twice.end(), b.begin(), b.end()) != twice.end();
}

TEST(PnSequenceLiquidPeer, CyclicShiftOfThePeersSequence) {
    for (const PrimitivePolynomial& poly : primitivePolynomials()) {
        if (poly.degree > 12) continue;
        SCOPED_TRACE("degree " + std::to_string(poly.degree));
        const std::vector<int> v = poly.dialogVector();
        const std::vector<int> ours = blockPeriod(v);
        EXPECT_TRUE(isCyclicShift(liquidPeriod(v), ours));

        std::vector<int> reversed(v.rbegin(), v.rend());
        if (reversed != v) {
            EXPECT_FALSE(isCyclicShift(liquidPeriod(reversed), ours));
        }
    }
}

}  // namespace
