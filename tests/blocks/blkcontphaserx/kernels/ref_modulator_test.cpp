// The reference modulator against the closed form of CPM: with the filter
// built from a phase pulse q, sample n carries the phase
// start + 2 pi sum_i x_i (q(t_n - t_i) - q(t_0 - t_i)).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "cpm_pulses.h"
#include "kernels/ref_modulator.h"

namespace {

using cpmtest::kPi;
using cpmtest::Pulse;
using cpmtest::raisedCosine;
using cpmtest::rectangular;

// Work vectors and filter of one reference modulator.
template <class Real>
struct Bench {
    using Complex = typename cpm::RealTraits<Real>::Complex;
    std::vector<Real> filter, tapRing, outBuff, phVect, modInVec;
    std::vector<Complex> modOutVec;
    Real phState = 0;
    std::int32_t tapIdx = 5, wrIdx = 3, rdIdx = 1;  // anything: reset clears them
    cpm::RefModView<Real> view;

    Bench(const Pulse& q, int l, int sps) : filter(cpmtest::pulseFilter<Real>(q, l, sps)) {
        const int rows = l + 1;
        // The ring and the buffers below start at 9 rather than 0, so that a reset which fails to
        // clear them changes the results.
        tapRing.assign(static_cast<std::size_t>(rows - 1), Real(9));
        outBuff.assign(static_cast<std::size_t>(2 * sps), Real(9));
        phVect.assign(static_cast<std::size_t>(2 * sps), Real(9));
        // L 1 has no memory symbols; one element is kept so that the pointer in the view is still
        // valid.
        modInVec.assign(static_cast<std::size_t>(l > 1 ? l - 1 : 1), Real(0));
        modOutVec.resize(static_cast<std::size_t>(sps));
        // The view points into this object, so a vector that is reassigned later needs its pointer
        // set again, and the Bench must not be copied or moved while the view is in use.
        view.sps = sps;
        view.pulseLength = l;
        view.filter = filter.data();
        view.filterRows = rows;
        view.tapRing = tapRing.data();
        view.tapRingWidth = rows - 1;
        view.tapIdx = &tapIdx;
        view.outBuff = outBuff.data();
        view.wrIdx = &wrIdx;
        view.rdIdx = &rdIdx;
        view.phVect = phVect.data();
        view.phState = &phState;
        view.modInVec = modInVec.data();
        view.modOutVec = modOutVec.data();
    }

    // Reset, start phase, then each value through filter and integrate.
    std::vector<Complex> run(const std::vector<double>& values, double start) {
        cpm::refModReset(view);
        // Set after the reset, so the start phase holds whatever the reset does to phState.
        phState = static_cast<Real>(start);
        std::vector<Complex> out;
        std::vector<Complex> symbol(static_cast<std::size_t>(view.sps));
        for (double x : values) {
            const Real value = static_cast<Real>(x);
            // The order matters: the filter turns the value into phase increments, and the
            // integrator adds them up and writes sps samples. symbol is overwritten in the next
            // round, so it is copied out first.
            cpm::refModFilter(view, &value);
            cpm::refModIntegrate(view, symbol.data());
            out.insert(out.end(), symbol.begin(), symbol.end());
        }
        return out;
    }
};

// Expected phase at sample n, left unwrapped. For a rectangular pulse of L 1, x = {0.5}, sps 4 and
// n 2, q(0.5) = 1/4, so the phase is start + 2 pi * 0.5 / 4 = start + pi / 4.
double closedFormPhase(const Pulse& q, const std::vector<double>& x, int sps, int n, double start) {
    const double tn = static_cast<double>(n) / sps;
    double phase = start;
    for (std::size_t i = 0; i < x.size(); ++i) {
        phase += 2.0 * kPi * x[i] * (q(tn - static_cast<double>(i)) - q(-static_cast<double>(i)));
    }
    return phase;
}

// l must be the length q was made with: it fixes the filter's l + 1 rows, and a shorter one would
// cut off the end of the pulse.
struct PulseCase {
    const char* what;
    Pulse q;
    int l;
    int sps;
};

TEST(CpmRefModulator, FollowsTheClosedForm) {
    const PulseCase cases[] = {
        {"rectangular L 1", rectangular(1), 1, 4},
        {"rectangular L 2", rectangular(2), 2, 8},
        {"raised cosine L 2", raisedCosine(2), 2, 4},
        {"raised cosine L 3", raisedCosine(3), 3, 8},
        {"rectangular L 1, sps 1", rectangular(1), 1, 1},
    };
    // Bipolar M 4 symbols times h 1/4 (and h 3/4 at odd positions).
    const int symbols[] = {3, -1, 1, 1, -3, 3, -3, -1, 1, 3, -1, -1};
    std::vector<double> x;
    for (int i = 0; i < 12; ++i) {
        // The modulation index is already multiplied in, so the modulator receives products such
        // as 3 * 0.25 = 0.75 and -1 * 0.75 = -0.75.
        x.push_back(symbols[i] * (i % 2 == 0 ? 0.25 : 0.75));
    }
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bench<double> b(c.q, c.l, c.sps);
        const double start = 0.3;
        const auto y = b.run(x, start);
        for (int n = 0; n < static_cast<int>(y.size()); ++n) {
            const double phase = closedFormPhase(c.q, x, c.sps, n, start);
            ASSERT_NEAR(y[static_cast<std::size_t>(n)].re, std::cos(phase), 1e-12) << n;
            ASSERT_NEAR(y[static_cast<std::size_t>(n)].im, std::sin(phase), 1e-12) << n;
            ASSERT_NEAR(std::hypot(y[static_cast<std::size_t>(n)].re, y[static_cast<std::size_t>(n)].im), 1.0, 1e-15);
        }
        // phState is the phase of the sample that would come next, hence n = y.size(), one past
        // the last output. It is compared without reduction, so whole turns count.
        const double end = closedFormPhase(c.q, x, c.sps, static_cast<int>(y.size()), start);
        EXPECT_NEAR(b.phState, end, 1e-12);
    }
}

// MSK: rectangular L 1, h 1/2; the phase ramps by pi h a = +-pi/2 a symbol.
TEST(CpmRefModulator, MskRampsByAQuarterTurn) {
    Bench<double> b(rectangular(1), 1, 4);
    // The value is a * h = 0.5, and a finished pulse has q = 1/2, so the phase grows by 2 pi * 0.5
    // * 0.5 = pi / 2.
    b.run({0.5}, 0.0);
    EXPECT_NEAR(b.phState, kPi / 2, 1e-15);
    // The values sum to -0.5, a net -pi / 2 from the new start 1.0; nothing of the first run may
    // remain.
    b.run({-0.5, -0.5, 0.5}, 1.0);
    EXPECT_NEAR(b.phState, 1.0 - kPi / 2, 1e-15);
}

TEST(CpmRefModulator, PhaseStaysUnwrappedWhileSamplesAreWrapped) {
    Bench<double> b(rectangular(1), 1, 4);
    const std::vector<double> ones(200, 0.5);
    b.run(ones, 0.0);
    // 200 symbols of pi / 2 make 50 whole turns, about 314.16. The tolerance is wider than above
    // because rounding builds up over 800 samples.
    EXPECT_NEAR(b.phState, 200 * kPi / 2, 1e-9);
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(std::fabs(b.phVect[static_cast<std::size_t>(k)]), 2 * kPi);
    }
}

TEST(CpmRefModulator, OneTapRingSeesOnlyThePreviousSymbol) {
    // Two rows: row 0 weights the current value, row 1 the one before.
    Bench<double> b(rectangular(1), 1, 2);
    // Stored column by column: {1, 10} are rows 0 and 1 of the first sample, {2, 20} those of the
    // second. The assignment may move the vector's storage, so the view's pointer is set again.
    b.filter = {1.0, 10.0, 2.0, 20.0};
    b.view.filter = b.filter.data();
    cpm::refModReset(b.view);
    EXPECT_EQ(b.tapRing[0], 0.0);
    const double first = 1.0;
    const double second = 3.0;
    cpm::refModFilter(b.view, &first);  // the ring held zeros
    // Without the integrator, phVect still holds the bare increments: the weighted sum divided by
    // sps, here 2.
    EXPECT_EQ(b.phVect[0], 1.0 / 2);
    EXPECT_EQ(b.phVect[1], 2.0 / 2);
    cpm::refModFilter(b.view, &second);
    // The current 3 takes row 0 and the previous 1 takes row 1: 3 * 1 + 1 * 10 = 13, then halved.
    EXPECT_EQ(b.phVect[0], (3.0 + 10.0) / 2);
    EXPECT_EQ(b.phVect[1], (6.0 + 20.0) / 2);
}

TEST(CpmRefModulator, WithOneSampleARingPositionsAlternate) {
    Bench<double> b(rectangular(1), 1, 1);
    cpm::refModReset(b.view);
    const double x = 0.5;
    // The output ring has 2 * sps = 2 places and a symbol advances it by one, so the positions run
    // 1, 0, 1, 0.
    const std::int32_t expected[] = {1, 0, 1, 0};
    for (std::int32_t e : expected) {
        cpm::refModFilter(b.view, &x);
        EXPECT_EQ(b.wrIdx, e);
        EXPECT_EQ(b.rdIdx, e);
    }
}

// Priming leaves the memory symbols' pulse tails in the ring and sets the
// phase: the branch's samples are start + the closed form of the memory's
// tails and the new symbol from the branch's start.
TEST(CpmRefModulator, PrimingCarriesTheMemory) {
    const int l = 3;
    const int sps = 4;
    const Pulse q = raisedCosine(l);
    Bench<double> b(q, l, sps);
    cpm::refModReset(b.view);
    const double memory[] = {0.75, -0.25};  // most recent first
    const double start = -1.2;
    cpm::refModPrime(b.view, memory, &start);
    // Exact equality: start is the phase at the branch's beginning, so the memory symbols fed in
    // while priming must not move it.
    EXPECT_EQ(b.phState, start);
    EXPECT_EQ(b.modInVec[0], -0.25);  // fed oldest first
    EXPECT_EQ(b.modInVec[1], 0.75);
    const double x = -0.75;
    std::vector<creal_T> y(sps);
    cpm::refModFilter(b.view, &x);
    cpm::refModIntegrate(b.view, y.data());
    for (int c = 0; c < sps; ++c) {
        const double t = static_cast<double>(c) / sps;
        double phase = start + 2 * kPi * x * q(t);
        for (int k = 0; k < 2; ++k) {
            // Memory symbol k has already run for k + 1 symbols, and that part is contained in
            // start. What remains is its tail: for k 1, q(t + 2) - q(2).
            phase += 2 * kPi * memory[k] * (q(t + k + 1) - q(k + 1.0));
        }
        EXPECT_NEAR(y[static_cast<std::size_t>(c)].re, std::cos(phase), 1e-12) << c;
        EXPECT_NEAR(y[static_cast<std::size_t>(c)].im, std::sin(phase), 1e-12) << c;
    }
}

TEST(CpmRefModulator, PrimingWithoutMemoryOnlySetsThePhase) {
    Bench<double> b(rectangular(1), 1, 4);
    cpm::refModReset(b.view);
    b.tapIdx = 0;
    const double start = 2.5;
    // L 1 has l - 1 = 0 memory symbols, so there is nothing to pass; the cast gives the null
    // pointer the type that the call expects.
    cpm::refModPrime(b.view, static_cast<const double*>(nullptr), &start);
    EXPECT_EQ(b.phState, 2.5);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(b.phVect[static_cast<std::size_t>(k)], 0.0);
    }
    // No value went through the filter, so the write position has not advanced.
    EXPECT_EQ(b.wrIdx, 0);
    EXPECT_EQ(b.modInVec[0], 0.0);
}

TEST(CpmRefModulator, SingleMemberStaysCloseAndUsesTheSingleModulus) {
    const int symbols[] = {1, -1, -1, 1, 1, 1, -1, 1};
    std::vector<double> x;
    for (int s : symbols) {
        x.push_back(0.5 * s);
    }
    Bench<double> d(raisedCosine(2), 2, 8);
    Bench<float> s(raisedCosine(2), 2, 8);
    const auto yd = d.run(x, 0.1);
    const auto ys = s.run(x, 0.1);
    for (std::size_t n = 0; n < yd.size(); ++n) {
        EXPECT_NEAR(ys[n].re, yd[n].re, 1e-5);
        EXPECT_NEAR(ys[n].im, yd[n].im, 1e-5);
    }
    // The single modulus is 2 pi rounded to float and then widened, slightly above the double
    // value. The wrap of 7 must therefore leave 7 - 6.2831854820251465, about 0.7168145.
    EXPECT_EQ(cpm::RealTraits<float>::kTwoPiModulus, static_cast<double>(static_cast<float>(2 * kPi)));
    EXPECT_EQ(cpm::RealTraits<float>::wrap(7.0f),
              static_cast<float>(std::fmod(7.0, 6.2831854820251465)));
}

}  // namespace
