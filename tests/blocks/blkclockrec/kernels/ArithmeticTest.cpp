// The per-step arithmetic against values this test works out itself: the
// interpolation of a small known history, each detector's error for one
// symbol, one loop update, the wrap, the output writer, and the guards
// (clamped history reads, finite estimates).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "runtime/timing_detectors.h"
#include "timrec/phase_update.h"
#include "timrec/sample_history.h"

namespace {

using Cplx = std::complex<double>;

constexpr int kN = 2;
constexpr int kK = 1;
constexpr int kL = kN * (kK + 2);  // 6 samples, positions -2 .. 3

// The history newest first: element e holds position L - N - 1 - e.
std::vector<creal_T> history() {
    return {{0.5, -1.25}, {-0.75, 2.0}, {1.5, 0.25}, {-2.0, -0.5}, {1.0, 1.0}, {0.25, -0.75}};
}

Cplx atPosition(const std::vector<creal_T>& x, int p) {
    // Inverts the storage order: with L = 6 and N = 2 position p is element 3 - p, so position 3
    // is the newest sample and position -2 the oldest. Nothing is clamped here, so callers must
    // stay within that range.
    const creal_T& s = x[static_cast<std::size_t>(kL - kN - 1 - p)];
    return {s.re, s.im};
}

// The test's own interpolation: between the samples at floor(t) and floor(t) + 1.
Cplx expectedY(const std::vector<creal_T>& x, double t) {
    // floor and not a cast, because positions can be negative: -1.75 lies between -2 and -1 with
    // fraction 0.25, whereas a cast would give -1. For t = 0.25 the real part is -2 + (1.5 + 2) *
    // 0.25 = -1.125.
    const int n = static_cast<int>(std::floor(t));
    const double f = t - n;
    const Cplx lo = atPosition(x, n);
    const Cplx hi = atPosition(x, n + 1);
    return (hi - lo) * f + lo;
}

Cplx y(const std::vector<creal_T>& x, double t) {
    const creal_T v = timrec::interpolate<double>(x.data(), kN, kL, t);
    return {v.re, v.im};
}

double sgn(double v) { return v < 0 ? -1.0 : 1.0; }

TEST(Interpolation, WholeAndFractionalPositions) {
    const auto x = history();
    // All below 3, since expectedY also reads the sample at floor(t) + 1 and position 3 is the
    // last one.
    for (double t : {-2.0, -1.0, 0.0, 1.0, 2.0, -1.75, -0.5, 0.25, 1.6, 2.9}) {
        const Cplx got = y(x, t);
        const Cplx want = expectedY(x, t);
        EXPECT_DOUBLE_EQ(got.real(), want.real()) << "t = " << t;
        EXPECT_DOUBLE_EQ(got.imag(), want.imag()) << "t = " << t;
    }
    // At a whole position the fraction is zero, so the stored sample must come back exactly.
    EXPECT_EQ(y(x, 1.0), atPosition(x, 1));
}

// One symbol (K = 1) of each detector from tau = {0.1, -0.2}, gain 0.25.
TEST(Detectors, OneSymbolErrorAndLoopUpdate) {
    const auto x = history();
    const double tau0 = 0.1, tau1 = -0.2, gain = 0.25;
    // Positions are (symbol + tau) * N. Here a lies at 0.2, b at 1.6, the half-symbol points m and
    // early both at 1.2, and late at 2.6. The points before b use tau0, the ones from b on use
    // tau1.
    const Cplx a = expectedY(x, (0 + tau0) * kN);
    const Cplx b = expectedY(x, (1 + tau1) * kN);
    const Cplx m = expectedY(x, (0.5 + tau0) * kN);
    const Cplx late = expectedY(x, (1.5 + tau1) * kN);
    const Cplx early = expectedY(x, (0.5 + tau0) * kN);
    const double e1 = std::real((a - b) * std::conj(m));
    const double e2 = std::real((late - early) * std::conj(b));
    // Each sample is multiplied by the sign decision of the other one, so two equal samples cancel
    // exactly.
    const double e3 = std::real(std::conj(Cplx(sgn(a.real()), sgn(a.imag()))) * b) -
                      std::real(std::conj(Cplx(sgn(b.real()), sgn(b.imag()))) * a);
    const double errors[3] = {e1, e2, e3};
    for (int detector = 1; detector <= 3; ++detector) {
        // K + 2 elements: two carried estimates, then the slot for the new one. The 99 lies
        // outside the range of a wrapped phase, so a slot left unwritten fails the check.
        double tau[3] = {tau0, tau1, 99.0};
        clockrec::detectTimingError<double>(detector, kK, kN, kL, gain, tau, x.data());
        // The new estimate is the last one plus gain times error, wrapped. The carried elements
        // are inputs and must stay unchanged.
        EXPECT_NEAR(tau[2], timrec::wrapPhase(errors[detector - 1] * gain + tau1), 1e-15) << "detector " << detector;
        EXPECT_EQ(tau[0], tau0);
        EXPECT_EQ(tau[1], tau1);
    }
}

TEST(Detectors, ChoiceOutsideOneToThreeRunsNone) {
    const auto x = history();
    for (int choice : {0, 4, 257, 2147483647}) {
        double tau[3] = {0.1, -0.2, 0.3};
        clockrec::detectTimingError<double>(choice, kK, kN, kL, 0.25, tau, x.data());
        // The slot keeps its old 0.3 and is not filled from the previous estimate, -0.2.
        EXPECT_EQ(tau[2], 0.3);
    }
}

TEST(Detectors, EqualSamplesGiveNoErrorInEitherType) {
    const std::vector<creal_T> flat(kL, creal_T{0.75, -1.5});
    const std::vector<creal32_T> flat32(kL, creal32_T{0.75f, -1.5f});
    for (int detector = 1; detector <= 3; ++detector) {
        // With hi - lo equal to zero every interpolation returns the constant exactly, so the
        // error is zero and the result is the previous estimate to the bit, even at gain 5.
        double tau[3] = {0.3, -0.45, 0.0};
        clockrec::detectTimingError<double>(detector, kK, kN, kL, 5.0, tau, flat.data());
        EXPECT_EQ(tau[2], -0.45);
        float tau32[3] = {0.3f, -0.45f, 0.0f};
        clockrec::detectTimingError<float>(detector, kK, kN, kL, 5.0f, tau32, flat32.data());
        EXPECT_EQ(tau32[2], -0.45f);
    }
}

TEST(Detectors, SignTreatsZeroAsPositive) {
    EXPECT_EQ(clockrec::signOf(0.0), 1.0);
    EXPECT_EQ(clockrec::signOf(-0.0), 1.0);
    // Only a value below zero counts as negative; comparisons with NaN are false, so it falls on
    // the positive side. There is no dead band, as -1e-300 already gives -1.
    EXPECT_EQ(clockrec::signOf(std::nan("")), 1.0);
    EXPECT_EQ(clockrec::signOf(-1e-300), -1.0);
}

TEST(Wrap, Cases) {
    struct Case {
        double in, out;
    };
    // Whole turns are removed until the value lies within one half of zero: -2.25 loses two and
    // becomes -0.25. Both 0.5 and -0.5 are kept as they are, so the range is closed at both ends.
    for (const Case& c : {Case{0.55, -0.45}, Case{0.5, 0.5}, Case{-0.5, -0.5}, Case{0.7, -0.3}, Case{-0.7, 0.3},
                          Case{1.5, -0.5}, Case{0.25, 0.25}, Case{-2.25, -0.25}}) {
        EXPECT_NEAR(timrec::wrapPhase(c.in), c.out, 1e-15) << c.in;
    }
    // 0.45 + 0.1 through the loop update.
    EXPECT_NEAR(timrec::updatePhase(0.1, 1.0, 0.45), -0.45, 1e-15);
}

TEST(Writer, PhaseOutputAndSymbol) {
    const int n = 4, symbols = 1, length = n * 3;
    std::vector<creal_T> x(length);
    for (int e = 0; e < length; ++e) {
        // The value encodes the element number, so the output reveals which elements were read and
        // with what weights.
        x[static_cast<std::size_t>(e)] = creal_T{static_cast<double>(e), -2.0 * e};
    }
    struct Case {
        double tau, phase;
    };
    // The phase is tau * N, raised by N when negative: -0.25 * 4 = -1 becomes 3, and 0.125 * 4
    // gives 0.5.
    for (const Case& c : {Case{-0.25, 3.0}, Case{0.5, 2.0}, Case{0.0, 0.0}, Case{0.125, 0.5}}) {
        const double tau[1] = {c.tau};
        creal_T out0{};
        // No expected phase is negative, so -1 exposes an output that was never written.
        double out1 = -1;
        timrec::writeSymbolOutputs<double>(symbols, n, length, length, tau, x.data(), &out0, &out1);
        EXPECT_EQ(out1, c.phase);
        // Element L - n - 1 - floor(d) and its newer neighbour, weighted by the fraction.
        const double d = c.phase;
        // For d = 0.5 this gives element 11 and fraction 0.5, so the symbol is 10.5, halfway
        // between elements 11 and 10.
        const double e = length - std::floor(d) - 1;
        const double f = d - std::floor(d);
        EXPECT_DOUBLE_EQ(out0.re, e - f);
        EXPECT_DOUBLE_EQ(out0.im, -2.0 * (e - f));
    }
}

// tau = 0.5 with N = 2: detectors 1 and 3 read position 3 (element 0 and
// the missing element -1); detector 2's late point reads position 4
// (elements -1 and -2). The newest stored sample stands in.
TEST(Guards, HistoryReadsStayInsideAtTauOneHalf) {
    const auto x = history();
    const Cplx newest(x[0].re, x[0].im);
    EXPECT_EQ(y(x, 3.0), newest);
    EXPECT_EQ(y(x, 4.0), newest);
    // Both neighbours are clamped to the newest sample, so blending them gives that same sample.
    EXPECT_EQ(y(x, 3.5), newest);
    for (int detector = 1; detector <= 3; ++detector) {
        double tau[3] = {0.5, 0.5, 0.0};
        clockrec::detectTimingError<double>(detector, kK, kN, kL, 0.01, tau, x.data());
        EXPECT_TRUE(std::isfinite(tau[2]));
    }
}

TEST(Guards, HugeGainKeepsTheEstimateFinite) {
    const auto x = history();
    for (int detector = 1; detector <= 3; ++detector) {
        double tau[3] = {0.1, -0.2, 0.0};
        clockrec::detectTimingError<double>(detector, kK, kN, kL, 1e308, tau, x.data());
        EXPECT_TRUE(std::isfinite(tau[2])) << "detector " << detector;
        EXPECT_LE(std::fabs(tau[2]), 0.5);
    }
    // When error times gain is not finite the update keeps the previous estimate, so one bad step
    // cannot spoil the later ones.
    EXPECT_EQ(timrec::updatePhase(std::numeric_limits<double>::infinity(), 1.0, 0.3), 0.3);
    // 1e60 fits a double but not a float, so the overflow must be noticed in the type the loop
    // runs in.
    EXPECT_EQ(timrec::updatePhase(1e30f, 1e30f, 0.25f), 0.25f);
}

TEST(Guards, NonFinitePositionsReadInside) {
    const auto x = history();
    // None of these can be turned directly into a valid element number. The values read are not
    // checked, only that the call returns.
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300}) {
        const Cplx v = y(x, t);
        (void)v;
    }
}

}  // namespace
