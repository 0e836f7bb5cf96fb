/*
 * Checks the trellis and metric kernels directly, without a simulator, on vectors the tests own. A
 * branch number is read as base-M digits, the oldest symbol in the lowest digit, and its state is
 * the number without the newest digit. The tests go from numbering through expected outputs and
 * start states to the traceback start and the branch metrics. Expected values are either small
 * hand-worked numbers or are recomputed here by a plain formula.
 */
#include <algorithm>
// The channel trellis and the kernels on the test's own storage: numbering,
// expected outputs against direct convolution, the preamble's start states,
// the postamble's traceback start and the branch metrics.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "mlse/MlseKernels.h"
#include "mlse/MlseTrellis.h"

namespace {

TEST(MlseTrellis, StatesBranchesAndDigits) {
    EXPECT_EQ(trellisStateCount(4, 2), 16.0);
    EXPECT_EQ(trellisStateCount(2, 0), 1.0);
    EXPECT_EQ(trellisStateCount(65536, 2), 4294967296.0);  // no 32-bit wrap
    EXPECT_EQ(trellisStateCount(64, 4), 16777216.0);
    // (2^30)^40 = 2^1200 lies beyond the range of a double, so the count comes back as infinity.
    EXPECT_TRUE(std::isinf(trellisStateCount(1 << 30, 40)));

    std::vector<uint32_t> next(64), output(64);
    fillTrellisTables(4, 16, next.data(), output.data());
    // The successor state drops the oldest base-4 digit: 37 has digits 1, 1, 2, and 37 / 4 = 9
    // keeps 1, 2.
    EXPECT_EQ(next[37], 9u);  // branch 37 = state 5 + 16 x 2
    EXPECT_EQ(output[37], 37u);

    // Constellation point p = p and taps [100 10 1]: E = d0 + 10 d1 + 100 d2.
    const std::vector<double> re = {0, 1, 2, 3}, im(4, 0.0), h = {100, 10, 1}, hi(3, 0.0);
    std::vector<creal_T> e(64);
    computeExpectedOutputsDouble(4, 2, 16, 1, re.data(), im.data(), h.data(), hi.data(), e.data());
    EXPECT_EQ(e[37].re, 211.0);  // digits 1, 1, 2 from oldest to newest
}

TEST(MlseTrellis, OneSymbolChannelAndTwoSamplesPerSymbol) {
    std::mt19937 rng(1);
    std::normal_distribution<double> g;
    const std::vector<double> cr = {g(rng), g(rng)}, ci = {g(rng), g(rng)};
    std::vector<double> hr(4), hi(4);
    for (size_t i = 0; i < 4; ++i) {
        hr[i] = g(rng);
        hi[i] = g(rng);
    }
    // M 2, L 0, sps 2: ExpOutput[j + 2t] = c[j] h[t].
    std::vector<creal_T> e(4);
    // With L 0 there is a single state, so each branch is just one constellation point.
    computeExpectedOutputsDouble(2, 0, 1, 2, cr.data(), ci.data(), hr.data(), hi.data(), e.data());
    for (size_t j = 0; j < 2; ++j)
        for (size_t t = 0; t < 2; ++t) {
            EXPECT_EQ(e[j + 2 * t].re, cr[j] * hr[t] - ci[j] * hi[t]);
            EXPECT_EQ(e[j + 2 * t].im, ci[j] * hr[t] + cr[j] * hi[t]);
        }
    // M 2, L 1, sps 2: E(j, 0) = c[d0] h[2] + c[d1] h[0], E(j, 1) = c[d0] h[3] + c[d1] h[1].
    std::vector<creal_T> e2(8);
    computeExpectedOutputsDouble(2, 1, 2, 2, cr.data(), ci.data(), hr.data(), hi.data(), e2.data());
    // Each complex product is rounded before the two are added. Another grouping could change the
    // last bit, and the comparisons below are exact.
    const auto prod = [&](size_t d, size_t n) {
        return std::complex<double>(cr[d] * hr[n] - ci[d] * hi[n], ci[d] * hr[n] + cr[d] * hi[n]);
    };
    for (size_t j = 0; j < 4; ++j) {
        // Branch j = d0 + 2 d1, with d0 the older symbol. Branch 2 has d0 = 0 and d1 = 1, so its
        // first sample is c[0] h[2] + c[1] h[0].
        const size_t d0 = j % 2, d1 = j / 2;
        for (size_t t = 0; t < 2; ++t) {
            const std::complex<double> want = prod(d0, 2 + t) + prod(d1, t);
            EXPECT_EQ(e2[j + 4 * t].re, want.real());
            EXPECT_EQ(e2[j + 4 * t].im, want.imag());
        }
    }
}

// Every ExpOutput element is the noiseless channel output of its branch's
// L + 1 symbols, convolved here in long double.
TEST(MlseTrellis, ExpectedOutputsAreTheChannelOutputOfEachBranch) {
    std::mt19937 rng(2);
    std::normal_distribution<double> g;
    struct Case {
        int m, l, sps;
    };
    for (const Case c : {Case{2, 3, 1}, Case{4, 2, 2}, Case{3, 1, 3}, Case{8, 1, 1}}) {
        const int n = static_cast<int>(trellisStateCount(c.m, c.l));
        const int taps = (c.l + 1) * c.sps;
        std::vector<double> cr(c.m), ci(c.m), hr(taps), hi(taps);
        for (auto* v : {&cr, &ci, &hr, &hi})
            for (double& x : *v) x = g(rng);
        std::vector<creal_T> e(static_cast<size_t>(c.m * n * c.sps));
        computeExpectedOutputsDouble(c.m, c.l, n, c.sps, cr.data(), ci.data(), hr.data(), hi.data(), e.data());
        for (int j = 0; j < c.m * n; ++j) {
            std::vector<int> digits;  // oldest first
            // Peels off the L + 1 digits from the lowest up. With M 4 and L 2, branch 37 gives 1,
            // 1, 2.
            for (int k = 0, rest = j; k <= c.l; ++k, rest /= c.m) digits.push_back(rest % c.m);
            for (int t = 0; t < c.sps; ++t) {
                std::complex<long double> sum = 0;
                // the newest symbol (digit L) meets taps 0 ... sps - 1
                for (int age = 0; age <= c.l; ++age) {
                    // Age counts back from the newest symbol, so age 0 takes the last digit. With
                    // L 2 and sps 2, the oldest symbol (age 2) at t = 1 meets tap 2 x 2 + 1 = 5.
                    const int d = digits[static_cast<size_t>(c.l - age)];
                    sum += std::complex<long double>(cr[d], ci[d]) *
                           std::complex<long double>(hr[age * c.sps + t], hi[age * c.sps + t]);
                }
                // All branches of sample 0 come first, then all of sample 1. With M 4 and L 2
                // there are 64 branches, so branch 37 at t = 1 sits at 101.
                const creal_T& got = e[static_cast<size_t>(j + c.m * n * t)];
                EXPECT_NEAR(got.re, static_cast<double>(sum.real()), 1e-13);
                EXPECT_NEAR(got.im, static_cast<double>(sum.imag()), 1e-13);
            }
        }
    }
}

TEST(MlseTrellis, PreambleFixesTheStartStates) {
    const double maxVal = std::numeric_limits<double>::max();
    struct Case {
        std::vector<uint32_t> preamble;
        int m, l;
        std::vector<int> zeroStates;
    };
    // The last preamble symbol is the highest base-M digit of the state. A preamble shorter than L
    // leaves the oldest digits free: 3, 1 with L 3 fixes 28 and frees the lowest digit, giving 28
    // to 31. From a longer one only the last L symbols count: 0, 1 gives 1 x 4 + 0 = 4.
    const Case cases[] = {
        {{3, 1}, 4, 3, {28, 29, 30, 31}},  // 1 x 16 + 3 x 4
        {{2, 0, 1}, 4, 2, {4}},            // preLen >= L: one state
        {{}, 2, 2, {0, 1, 2, 3}},           // no preamble: all states
        {{1}, 2, 0, {0}},                   // L 0: the one state
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(trellisStateCount(c.m, c.l));
        const int depth = 3;
        // The -1 here and the 7s below are values the reset must overwrite, so an entry it skips
        // shows up in the comparisons.
        std::vector<double> metric(static_cast<size_t>(n), -1.0);
        std::vector<uint32_t> tbState(static_cast<size_t>(n * (depth + 1)), 7u), tbInput(tbState);
        resetStateMetricsDouble(c.m, c.l, c.preamble.data(), static_cast<int32_t>(c.preamble.size()), metric.data(),
                                depth, tbState.data(), tbInput.data(), n, maxVal);
        for (int s = 0; s < n; ++s) {
            const bool zero = std::find(c.zeroStates.begin(), c.zeroStates.end(), s) != c.zeroStates.end();
            EXPECT_EQ(metric[static_cast<size_t>(s)], zero ? 0.0 : maxVal) << s;
        }
        EXPECT_EQ(tbState, std::vector<uint32_t>(tbState.size(), 0u));
        EXPECT_EQ(tbInput, std::vector<uint32_t>(tbInput.size(), 0u));
    }
    std::vector<float> single(64, 1.0f);
    // One buffer holds both traceback tables: 64 states x (depth 1 + 1) = 128 entries each, hence
    // the offset of 128 for the second.
    std::vector<uint32_t> tb(2 * 64 * 2);
    const uint32_t pre[] = {3, 1};
    resetStateMetricsSingle(4, 3, pre, 2, single.data(), 1, tb.data(), tb.data() + 128, 64,
                            std::numeric_limits<float>::max());
    EXPECT_EQ(single[28], 0.0f);
    // State 27 lies just below the allowed 28 to 31, so it must hold the largest float.
    EXPECT_EQ(single[27], 3.4028234663852886e38f);
}

TEST(MlseTrellis, PostambleStateAtTheLastStep) {
    const uint32_t post[] = {1, 2};
    // Step 9 is the last of 10, so the postamble overrides the passed state 5. Its two symbols
    // fill the two highest digits, and the third, which they do not fix, counts as 0.
    EXPECT_EQ(getTracebackStartState(2, 9, 10, 4, 3, post, 5), 36u);  // 2 x 16 + 1 x 4
    // Before the last step, or with an empty postamble as on the next line, the passed state comes
    // back unchanged.
    EXPECT_EQ(getTracebackStartState(2, 8, 10, 4, 3, post, 5), 5u);
    EXPECT_EQ(getTracebackStartState(0, 9, 10, 4, 3, nullptr, 5), 5u);
    EXPECT_EQ(getTracebackStartState(2, 9, 10, 4, 1, post, 5), 2u);  // q = L = 1: the last symbol only
}

TEST(MlseTrellis, BranchMetricsAreSquaredDistances) {
    // M 2, N 2, sps 2: four branches, samples r[0], r[1].
    std::vector<creal_T> e(8);
    // These values and the samples are multiples of 0.25, so the squares and sums are exact in a
    // double and EXPECT_EQ holds. Branch 0 gives 1.25 from r[0] and 19.0625 from r[1], together
    // 20.3125.
    for (size_t i = 0; i < 8; ++i) e[i] = {0.25 * static_cast<double>(i), -0.5 * static_cast<double>(i)};
    const creal_T r[] = {{1.0, 0.5}, {-0.75, 2.0}};
    std::vector<double> metric(4);
    computeBranchMetricsDouble(2, 2, 2, e.data(), metric.data(), r);
    for (size_t j = 0; j < 4; ++j) {
        double want = 0;
        for (int t = 1; t >= 0; --t) {
            const creal_T& x = e[j + 4 * static_cast<size_t>(t)];
            const double di = r[t].im - x.im, dr = r[t].re - x.re;
            want += di * di + dr * dr;
        }
        EXPECT_EQ(metric[j], want);
    }
}

}  // namespace
