// The phase wrap against the loop it stands for, `while (theta < 0) theta +=
// 2 pi;`, bit for bit: seeded phases of up to 2^16 turns in double and single,
// binade edges, ties and the largest phase the loop takes (2^20 turns).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "kernels/phase_wrap.h"

namespace {

template <class Real>
Real wrapByTurns(Real theta, Real twoPi) {
    while (theta < Real(0)) {
        theta += twoPi;
    }
    return theta;
}

template <class Real>
bool sameBits(Real a, Real b) {
    return std::memcmp(&a, &b, sizeof(Real)) == 0;
}

// Phases below zero: seeded over every scale up to 2^16 turns, and the edges
// of the binades the wrap passes (a power of two and its neighbours).
template <class Real>
std::vector<Real> phasesToWrap(Real twoPi) {
    std::mt19937_64 rng(20240611);
    std::vector<Real> phases = {Real(-0.0), -std::numeric_limits<Real>::denorm_min(), -twoPi, Real(-2) * twoPi,
                                Real(-64) * twoPi, Real(-1e-3)};
    for (int turnsLog2 = 0; turnsLog2 <= 16; ++turnsLog2) {
        std::uniform_real_distribution<double> turns(0.0, std::ldexp(1.0, turnsLog2));
        for (int i = 0; i < 12; ++i) {
            phases.push_back(static_cast<Real>(-turns(rng) * static_cast<double>(twoPi)));
        }
    }
    constexpr int kDigits = std::numeric_limits<Real>::digits;
    for (int e = 1; e <= 19; ++e) {
        const Real edge = std::ldexp(Real(1), e);
        phases.push_back(-edge);
        phases.push_back(std::nextafter(-edge, Real(0)));
        phases.push_back(std::nextafter(-edge, -2 * edge));
        // Above the binade's bottom by the whole units of a turn in the
        // binade [2^e, 2^(e+1)): the next addition leaves it; and by one
        // addition (as one rounds in the binade's middle) more.
        const Real unit = std::ldexp(Real(1), e + 1 - kDigits);
        const Real wholeUnits = std::floor(twoPi / unit);
        const Real middle = Real(-1.5) * edge;
        const Real oneAddition = (middle + twoPi) - middle;
        phases.push_back(-(edge + wholeUnits * unit));
        phases.push_back(-(edge + wholeUnits * unit + oneAddition));
    }
    return phases;
}

template <class Real>
void expectLoopResults(Real twoPi) {
    for (Real theta : phasesToWrap(twoPi)) {
        SCOPED_TRACE(static_cast<double>(theta));
        const Real loop = wrapByTurns(theta, twoPi);
        EXPECT_TRUE(sameBits(cpm::addTurnsUntilNonNegative(theta, twoPi), loop))
            << cpm::addTurnsUntilNonNegative(theta, twoPi) << " vs " << loop;
        EXPECT_TRUE(sameBits(cpm::wrapNonNegative(theta), loop));
    }
}

TEST(CpmPhaseWrap, DoubleEqualsAddingTurnsOneAtATime) {
    expectLoopResults(6.283185307179586);
}

TEST(CpmPhaseWrap, SingleEqualsAddingTurnsOneAtATime) {
    expectLoopResults(6.2831855f);
}

// Steps whose size in units of a binade ends in one half, where rounding to
// even alternates from one addition to the next: 1 + 2^-10 in single is 1.5
// units beyond a whole number in [2^14, 2^15), 1 + 2^-40 in double in
// [2^13, 2^14); the phases cross those binades and those below, starting on
// an even and on an odd unit.
TEST(CpmPhaseWrap, TiesRoundAsTheLoopRoundsThem) {
    const float stepSingle = 1.0f + std::ldexp(1.0f, -10);
    for (float theta : {-30000.0f, -(30000.0f + std::ldexp(1.0f, -9)), -16384.0f, -20000.5f}) {
        EXPECT_TRUE(sameBits(cpm::addTurnsUntilNonNegative(theta, stepSingle), wrapByTurns(theta, stepSingle)))
            << theta;
    }
    const double stepDouble = 1.0 + std::ldexp(1.0, -40);
    for (double theta : {-16000.0, -(16000.0 + std::ldexp(1.0, -39)), -8192.0, -12345.678}) {
        EXPECT_TRUE(sameBits(cpm::addTurnsUntilNonNegative(theta, stepDouble), wrapByTurns(theta, stepDouble)))
            << theta;
    }
}

// The largest phase wrapped by turns alone, 2^20 turns below zero, in both
// types; one step further is reduced modulo 2 pi first.
TEST(CpmPhaseWrap, TheLargestPhaseOfTurnsAlone) {
    const double limit = 1048576.0 * 6.283185307179586;
    EXPECT_TRUE(sameBits(cpm::wrapNonNegative(-limit), wrapByTurns(-limit, 6.283185307179586)));
    const float limitSingle = 1048576.0f * 6.2831855f;
    EXPECT_TRUE(sameBits(cpm::wrapNonNegative(-limitSingle), wrapByTurns(-limitSingle, 6.2831855f)));
    const double beyond = std::nextafter(-limit, -2 * limit);
    EXPECT_TRUE(sameBits(cpm::wrapNonNegative(beyond), wrapByTurns(std::fmod(beyond, 6.283185307179586),
                                                                    6.283185307179586)));
    EXPECT_EQ(cpm::wrapNonNegative(-INFINITY), 0.0);
    EXPECT_EQ(cpm::wrapNonNegative(NAN), 0.0);
}

}  // namespace
