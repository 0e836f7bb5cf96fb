// The MSK detector and writer against values this test works out itself:
// the error of one symbol from a small history, the sign convention of
// parameter 3, a flat history, the sample-form output window, and the two
// guards (history reads clamped near the newest sample, finite estimates).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "runtime/msk_detector.h"
#include "timrec/phase_update.h"

namespace {

using Cplx = std::complex<double>;

// The history newest first: element e holds position L - N - 1 - e.
std::vector<creal_T> history(int length) {
    std::vector<creal_T> x;
    for (int e = 0; e < length; ++e) {
        x.push_back(creal_T{std::cos(0.9 * e + 0.3) * (1.0 + 0.1 * e), std::sin(1.7 * e - 0.2) * (1.5 - 0.05 * e)});
    }
    return x;
}

// The test's own interpolation between the samples at floor(t) and
// floor(t) + 1; a position the history does not hold reads the newest sample.
Cplx expectedY(const std::vector<creal_T>& x, int n, double t) {
    const int length = static_cast<int>(x.size());
    const auto at = [&](int p) {
        const int e = std::max(0, length - n - 1 - p);
        return Cplx(x[static_cast<std::size_t>(e)].re, x[static_cast<std::size_t>(e)].im);
    };
    const int whole = static_cast<int>(std::floor(t));
    const double f = t - whole;
    return (at(whole + 1) - at(whole)) * f + at(whole);
}

// e = Re{A^2 conj(Wv^2)} - Re{V^2 conj(B^2)} for symbol 0 of a step.
double expectedError(const std::vector<creal_T>& x, int n, const double tau[3]) {
    const double u = 1.0 / n;
    const Cplx a = expectedY(x, n, (0 - u + tau[0]) * n);
    const Cplx w = expectedY(x, n, (1 - u + tau[1]) * n);
    const Cplx v = expectedY(x, n, (0 + u + tau[1]) * n);
    const Cplx b = expectedY(x, n, (1 + u + tau[2]) * n);
    return std::real(a * a * std::conj(w * w)) - std::real(v * v * std::conj(b * b));
}

double firstUpdate(bool negate, const std::vector<creal_T>& x, int n, double gain, const double start[3]) {
    double tau[4] = {start[0], start[1], start[2], 99.0};
    minshiftclock::detectMskTimingError<double>(negate, 1, n, static_cast<int>(x.size()), gain, tau, x.data());
    EXPECT_EQ(tau[0], start[0]);
    EXPECT_EQ(tau[1], start[1]);
    EXPECT_EQ(tau[2], start[2]);
    return tau[3];
}

TEST(MskDetector, OneSymbolErrorAgainstTheSquaredSampleFormula) {
    const int n = 4;
    const auto x = history(n * 3);
    struct Case {
        double tau[3];
        double gain;
    };
    for (const Case& c : {Case{{0.1, -0.2, 0.15}, 0.01}, Case{{-0.4, 0.3, -0.05}, 0.003}, Case{{0, 0, 0}, 0.02}}) {
        const double e = expectedError(x, n, c.tau);
        EXPECT_NEAR(firstUpdate(false, x, n, c.gain, c.tau), timrec::wrapPhase(e * c.gain + c.tau[2]), 1e-14);
    }
}

TEST(MskDetector, ParameterTwoNegatesTheFirstUpdateExactly) {
    const int n = 4;
    const auto x = history(n * 3);
    const double start[3] = {0.1, -0.2, 0.0};  // tau[2] = 0: the update is e g itself
    const double plus = firstUpdate(false, x, n, 0.01, start);
    const double minus = firstUpdate(true, x, n, 0.01, start);
    EXPECT_NE(plus, 0.0);
    EXPECT_EQ(minus, -plus);
}

TEST(MskDetector, EqualSamplesGiveNoErrorInEitherType) {
    const int n = 4, k = 2, length = n * (k + 2);
    const std::vector<creal_T> flat(length, creal_T{0.75, -1.5});
    const std::vector<creal32_T> flat32(length, creal32_T{0.75f, -1.5f});
    double tau[5] = {0.3, -0.45, 0.2, 0.0, 0.0};
    minshiftclock::detectMskTimingError<double>(false, k, n, length, 5.0, tau, flat.data());
    EXPECT_EQ(tau[3], 0.2);
    EXPECT_EQ(tau[4], 0.2);
    float tau32[5] = {0.3f, -0.45f, 0.2f, 0.0f, 0.0f};
    minshiftclock::detectMskTimingError<float>(true, k, n, length, 5.0f, tau32, flat32.data());
    EXPECT_EQ(tau32[3], 0.2f);
    EXPECT_EQ(tau32[4], 0.2f);
}

// With tau = 0 the sample form reads position 0 (element L - N - 1), the
// frame form and the linear block position -N (element L - 1).
TEST(MskWriter, SampleFormReadsOneSymbolNewer) {
    const int n = 4, length = n * 3;
    const auto x = history(length);
    const double tau[1] = {0.0};
    creal_T sampleForm{}, frameForm{}, linear{};
    double d = -1;
    minshiftclock::writeMskSymbolOutputs<double>(true, 1, n, length, tau, x.data(), &sampleForm, &d);
    EXPECT_EQ(d, 0.0);
    minshiftclock::writeMskSymbolOutputs<double>(false, 1, n, length, tau, x.data(), &frameForm, &d);
    timrec::writeSymbolOutputs<double>(1, n, length, length, tau, x.data(), &linear, &d);
    EXPECT_EQ(sampleForm.re, x[length - n - 1].re);
    EXPECT_EQ(sampleForm.im, x[length - n - 1].im);
    EXPECT_EQ(frameForm.re, x[length - 1].re);
    EXPECT_EQ(linear.re, x[length - 1].re);
    EXPECT_EQ(linear.im, x[length - 1].im);
}

// N = 2: point B of the last symbol, at K N + 1 + 2 tau[K + 1], lies beyond
// the newest stored sample for every tau[K + 1] >= 0, up to two samples
// beyond at 0.5. The history is exactly L long, so any read past it shows
// under the address sanitizer; the newest sample stands in.
TEST(MskGuards, PointBOfTheLastSymbolReadsInsideTheHistoryWithNTwo) {
    const int n = 2;
    const auto x = history(n * 3);
    for (double last : {0.0, 0.2, 0.45, 0.5}) {
        const double start[3] = {0.1, -0.3, last};
        const double e = expectedError(x, n, start);
        EXPECT_NEAR(firstUpdate(false, x, n, 0.001, start), timrec::wrapPhase(e * 0.001 + last), 1e-14) << last;
    }
}

TEST(MskGuards, HugeGainKeepsFiniteEstimates) {
    const int n = 4;
    auto x = history(n * 3);
    for (auto& s : x) {
        s.re *= 1e10;
        s.im *= 1e10;
    }
    for (bool negate : {false, true}) {
        double tau[4] = {0.1, -0.2, 0.3, 0.0};
        minshiftclock::detectMskTimingError<double>(negate, 1, n, n * 3, 1e308, tau, x.data());
        EXPECT_EQ(tau[3], 0.3);
        std::vector<creal32_T> x32;
        for (const auto& s : x) x32.push_back(creal32_T{static_cast<float>(s.re * 1e-8), static_cast<float>(s.im * 1e-8)});
        float tau32[4] = {0.1f, -0.2f, 0.3f, 0.0f};
        minshiftclock::detectMskTimingError<float>(negate, 1, n, n * 3, 3e38f, tau32, x32.data());
        EXPECT_TRUE(std::isfinite(tau32[3]));
        EXPECT_LE(std::fabs(tau32[3]), 0.5f);
    }
}

}  // namespace
