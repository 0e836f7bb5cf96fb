// The APP decoder's frame kernel against quantities it does not compute
// itself: a brute-force a-posteriori computation over every path of short
// frames, closed forms of one-state codes, and the edge cases of its metric
// operators.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "AppCodes.h"
#include "BruteForce.h"
#include "KernelRun.h"
#include "appdec/AppMetricOps.h"

namespace apptest {
namespace {

// Checks the frame kernel by running it on small frames and comparing its ratios, and in places
// its beta column, with independently known answers. A setup picks algorithm 1 (true APP), 2
// (max*) or 3 (max) and termination 1 (truncated) or 2 (terminated), and runKernel returns the
// outputs and work vectors together. Algorithms 1 and 3 are held against path enumeration, while
// max* is tied to them indirectly: to max through a table of zeros and to true APP through growing
// scales. The metric operators are then called directly at their limits, and a last frame drives
// single-precision sums past their range.
template <class T>
std::vector<T> as(const std::vector<double>& v) {
    return std::vector<T>(v.begin(), v.end());
}

struct CodeCase {
    std::string name;
    Code code;
};

// The name goes into failure messages. The codes are kept small because the brute-force work
// doubles with each input bit.
std::vector<CodeCase> bruteForceCodes() {
    return {{"[7 5]", code75()}, {"[15 13]", code1513()}, {"k = 2, n = 3", code23()}};
}

// Agreement of every defined position: 1e-9 in double, 1e-4 relative in
// single.
template <class T>
void expectAgreement(const std::vector<T>& got, const std::vector<double>& want, const std::vector<bool>& defined,
                     const std::string& what) {
    // The size check comes first because the loop indexes got and defined by positions of want.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t p = 0; p < want.size(); ++p) {
        // A ratio may have no finite value. In a terminated one-step [7 5] frame, input 1 leads to
        // state 2 or 3, never to state 0, so no path carries bit 1.
        if (!defined[p]) continue;
        // The single tolerance has an absolute part for small ratios: a ratio of 20 may be off by
        // 2e-3, one of 0.1 by 1e-4.
        const double tol = sizeof(T) == 8 ? 1e-9 : 1e-4 * std::max(1.0, std::fabs(want[p]));
        EXPECT_NEAR(static_cast<double>(got[p]), want[p], tol) << what << " position " << p;
    }
}

template <class T>
void checkAgainstBruteForce(const Code& code, const std::string& name, std::mt19937& rng) {
    // Algorithm 2 is left out because its rounding and table make it an approximation, which no
    // tight tolerance would fit.
    for (int algorithm : {1, 3})
        for (int termination : {1, 2})
            for (int symbols : {1, 2, 5, 8 / code.k}) {
                const std::string what = name + " algorithm " + std::to_string(algorithm) + " termination " +
                                         std::to_string(termination) + " T = " + std::to_string(symbols) +
                                         (sizeof(T) == 8 ? " double" : " single");
                const auto uIn = randomLlrs(rng, static_cast<std::size_t>(symbols * code.k), 3.0);
                const auto cIn = randomLlrs(rng, static_cast<std::size_t>(symbols * code.n), 3.0);
                // The flags translate the setup below: termination 2 becomes terminated, algorithm
                // 3 becomes maximum instead of sum. Both sides must describe the same case.
                const BruteResult want = bruteForce(code, termination == 2, algorithm == 3, uIn, cIn);
                KernelSetup s;
                s.algorithm = algorithm;
                s.termination = termination;
                // In single the kernel sees inputs rounded to float while the brute force keeps
                // the doubles. The single tolerance has to cover that difference too.
                const auto got = runKernel<T>(code, s, as<T>(uIn), as<T>(cIn));
                expectAgreement(got.uOut, want.uOut, want.uDefined, what + " L(u)");
                expectAgreement(got.cOut, want.cOut, want.cDefined, what + " L(c)");
            }
}

TEST(AppKernel, TrueAppAndMaxEqualTheBruteForceRatios) {
    // One generator feeds the whole test, so adding a code, length or algorithm changes the frames
    // of the cases after it.
    std::mt19937 rng(11);
    for (const CodeCase& c : bruteForceCodes()) {
        checkAgainstBruteForce<double>(c.code, c.name, rng);
        checkAgainstBruteForce<float>(c.code, c.name, rng);
    }
}

// With one state and k = 1 each bit value has a single branch per step, so a sum of one term
// equals a maximum and both algorithms share the same closed forms. A position's own input is not
// part of its output ratio: in the repetition code at t = 0, L(u) is -2 + 0.75 = -1.25, and the
// first L(c) is 1.25 + 0.75 = 2.
TEST(AppKernel, OneStateCodesHaveClosedForms) {
    const std::vector<double> lu = {1.25, -0.5, 3.0}, lc = {-2.0, 0.75, 0.125};
    for (int algorithm : {1, 3}) {
        KernelSetup s;
        s.algorithm = algorithm;
        const auto id = runKernel<double>(identityCode(), s, lu, lc);
        for (std::size_t i = 0; i < lu.size(); ++i) {
            EXPECT_NEAR(id.uOut[i], lc[i], 1e-12) << algorithm;
            EXPECT_NEAR(id.cOut[i], lu[i], 1e-12) << algorithm;
        }
        const std::vector<double> lc2 = {-2.0, 0.75, 0.125, 1.5, -1.0, 2.5};
        const auto rep = runKernel<double>(repetitionCode(), s, lu, lc2);
        for (std::size_t t = 0; t < lu.size(); ++t) {
            EXPECT_NEAR(rep.uOut[t], lc2[2 * t] + lc2[2 * t + 1], 1e-12) << algorithm;
            EXPECT_NEAR(rep.cOut[2 * t], lu[t] + lc2[2 * t + 1], 1e-12) << algorithm;
            EXPECT_NEAR(rep.cOut[2 * t + 1], lu[t] + lc2[2 * t], 1e-12) << algorithm;
        }
    }
}

TEST(AppKernel, MaxStarWithAZeroTableIsMaxBitForBit) {
    std::mt19937 rng(12);
    const Code code = code1513();
    KernelSetup maxStar;
    maxStar.algorithm = 2;
    // Differences below 8 add a zero entry and larger ones add nothing, so each max* reduces to
    // max. Scale 1 keeps the metrics in the units of the max run, which lets even beta be
    // compared.
    maxStar.maxStarTable.assign(8, 0.0);
    maxStar.maxStarTableLength = 8;
    maxStar.maxStarScale = 1;
    KernelSetup max;
    max.algorithm = 3;
    for (int termination : {1, 2}) {
        maxStar.termination = max.termination = termination;
        // Integer inputs: the max* rounding leaves them as they are.
        std::vector<double> uIn = randomLlrs(rng, 7, 6.0), cIn = randomLlrs(rng, 14, 6.0);
        for (double& x : uIn) x = std::round(x);
        for (double& x : cIn) x = std::round(x);
        const auto a = runKernel<double>(code, maxStar, uIn, cIn);
        const auto b = runKernel<double>(code, max, uIn, cIn);
        EXPECT_EQ(a.uOut, b.uOut);
        EXPECT_EQ(a.cOut, b.cOut);
        EXPECT_EQ(a.beta, b.beta);
    }
}

// Entry i of the correction table at scale s: round(s log(1 + exp(-i / s))),
// down to the first zero entry.
std::vector<double> correctionTable(double scale) {
    // The final zero is stored and counted in the length. At scale 1 the table is [1 0], since log
    // 2 = 0.69 rounds to 1 and 0.31 to 0; at scale 10 it runs from 7 down to the zero at entry 30,
    // 31 entries in all. The loop ends because the logarithm tends to 0.
    std::vector<double> t;
    for (int i = 0;; ++i) {
        const double v = std::round(scale * std::log1p(std::exp(-i / scale)));
        t.push_back(v);
        if (v == 0) break;
    }
    return t;
}

TEST(AppKernel, MaxStarApproachesTrueAppAsTheScaleGrows) {
    std::mt19937 rng(13);
    const Code code = code75();
    const auto uIn = randomLlrs(rng, 6, 3.0), cIn = randomLlrs(rng, 12, 3.0);
    // The two false flags ask for truncated true APP. The kernel setups below leave termination at
    // its default, which has to stay truncated for the comparison to hold.
    const BruteResult exact = bruteForce(code, false, false, uIn, cIn);
    // Starting at infinity lets the first scale pass with any finite error. After that the worst
    // error over both outputs must fall strictly from scale to scale on the same frame.
    double previous = std::numeric_limits<double>::infinity();
    for (double scale : {10.0, 100.0, 1000.0}) {
        KernelSetup s;
        s.algorithm = 2;
        s.maxStarScale = static_cast<int>(scale);
        s.maxStarTable = correctionTable(scale);
        s.maxStarTableLength = static_cast<int>(s.maxStarTable.size());
        const auto got = runKernel<double>(code, s, uIn, cIn);
        double worst = 0;
        for (std::size_t p = 0; p < uIn.size(); ++p) worst = std::max(worst, std::fabs(got.uOut[p] - exact.uOut[p]));
        for (std::size_t p = 0; p < cIn.size(); ++p) worst = std::max(worst, std::fabs(got.cOut[p] - exact.cOut[p]));
        EXPECT_LT(worst, previous) << scale;
        previous = worst;
        if (scale == 1000.0) {
            EXPECT_LT(worst, 0.05);
        }
    }
}

TEST(AppKernel, FrameEdgeCases) {
    const Code code = code75();
    KernelSetup terminated;
    terminated.algorithm = 3;
    terminated.termination = 2;
    KernelSetup truncated = terminated;
    truncated.termination = 1;
    KernelSetup trueApp;
    // The algorithm is left at its default, and the -600 expected below relies on that being true
    // APP.
    trueApp.termination = 2;

    // T = 1: the last beta column is the termination column, not normalised.
    const auto one = runKernel<double>(code, terminated, {-1.5}, {2.0, 0.5});
    // State 0 is the one allowed end state, so it holds 0 and the others the value for
    // unreachable.
    EXPECT_EQ(one.beta, (std::vector<double>{0, -1e30, -1e30, -1e30}));
    EXPECT_NE(one.uOut[0], 777.0);
    EXPECT_EQ(one.flag, 1);  // no forward update
    // Truncation treats all four end states as equally likely, hence zeros. True APP marks
    // unreachable states with -600 instead of -1e30, a value whose exponential is still a nonzero
    // double.
    EXPECT_EQ(runKernel<double>(code, truncated, {-1.5}, {2.0, 0.5}).beta, std::vector<double>(4, 0.0));
    EXPECT_EQ(runKernel<double>(code, trueApp, {-1.5}, {2.0, 0.5}).beta, (std::vector<double>{0, -600, -600, -600}));

    // T = 0: nothing written.
    const auto none = runKernel<double>(code, terminated, {}, {});
    EXPECT_TRUE(none.uOut.empty());
    EXPECT_EQ(none.branchMetrics, std::vector<double>(8, 0.0));

    // Single precision: the unreachable value is -1e30 rounded to single.
    const auto single = runKernel<float>(code, terminated, {-1.5f}, {2.0f, 0.5f});
    // The expected value is cast because -1e30 has no exact float; compared with the double
    // literal, the equality would fail.
    EXPECT_EQ(single.beta[1], static_cast<float>(-1e30));
}

TEST(AppMetricOps, CombiningRulesAtTheirBoundaries) {
    // The rules are filled by hand, so the operators are tested without a decoder. The
    // exponentials must belong to intMax and floor, as the operators return them in place of
    // computed values.
    AppMetricRules<double> r;
    r.intMax = 600;
    r.floor = -740;
    r.intMaxExp = std::exp(600.0);
    r.floorExp = std::exp(-740.0);
    const double tiny = 1.0 / r.intMaxExp;
    struct Row {
        double x, want;
    } rows[] = {
        {600.5, r.intMaxExp}, {600, std::exp(600.0)}, {599, std::exp(599.0)},
        {-600, std::exp(-600.0)}, {-600.5, tiny}, {-1e30, tiny},
    };
    // The limits themselves still use the exponential. Beyond them the added term is fixed:
    // intMaxExp above 600, its reciprocal below -600.
    for (const Row& row : rows) EXPECT_EQ((trueAppSum(r, 2.0, row.x)), 2.0 + row.want) << row.x;
    // exp(-740) is subnormal in double, so its computed logarithm need not be exactly -740. The
    // floor value itself is expected at this argument and for 0, where the logarithm would be
    // infinite.
    EXPECT_EQ(logWithFloor(r, r.floorExp), -740.0);
    EXPECT_EQ(logWithFloor(r, 0.0), -740.0);
    EXPECT_EQ(logWithFloor(r, 1.0), 0.0);

    AppMetricRules<double> ms;
    // The array has four entries but the length is 3, so 0.125 must not be used: a difference of 3
    // gives 4, not 4.125.
    const double table[4] = {0.75, 0.5, 0.25, 0.125};
    ms.maxStarTable = table;
    ms.maxStarTableLength = 3;
    EXPECT_EQ((combineMetric<double, kMaxStar>(ms, 1.0, 1.0)), 1.75);   // equal operands: entry 0
    EXPECT_EQ((combineMetric<double, kMaxStar>(ms, 4.0, 1.1)), 4.25);   // difference 2.9: entry 2
    EXPECT_EQ((combineMetric<double, kMaxStar>(ms, 4.0, 1.0)), 4.0);    // difference = length: plain max
    EXPECT_EQ((combineMetric<double, kMaxStar>(ms, -2.0, 5.0)), 5.0);   // beyond: plain max
    EXPECT_EQ((combineMetric<double, kMax>(ms, 1.0, 1.0)), 1.0);

    // Normalisation subtracts the largest metric, but never less than -32768. Here the maximum is
    // -40000, so 32768 is added and the first entry becomes -7232, not 0.
    std::vector<double> low = {-40000, -50000, -1e30};
    normalizeMetrics(low.data(), 3);
    EXPECT_EQ(low, (std::vector<double>{-40000 + 32768.0, -50000 + 32768.0, -1e30 + 32768.0}));
    std::vector<double> equal = {-3, -3, -3};
    normalizeMetrics(equal.data(), 3);
    EXPECT_EQ(equal, std::vector<double>(3, 0.0));

    // Halves round away from zero, and a small negative value keeps its sign as -0.
    EXPECT_EQ(roundToInteger(2.5), 3.0);
    EXPECT_EQ(roundToInteger(-2.5), -3.0);
    EXPECT_EQ(roundToInteger(0.49), 0.0);
    EXPECT_TRUE(std::signbit(roundToInteger(-0.4)));
    EXPECT_EQ(roundToInteger(2.5f), 3.0f);
    EXPECT_EQ(roundToInteger(-2.5f), -3.0f);
}

// 64 states; L(u) = -100 against L(c) = +50 on both coded bits of every
// bit-1 branch: all branches weigh the same, every state is as likely, and
// each of the 64 bit-1 paths of a bit contributes the clamped exp(85) once
// the bit's own L(u) is subtracted, which overflows a single sum. The
// ratios stay finite; in double the same frame gives the brute-force ratios.
Code sixtyFourStates() {
    Code c;
    c.k = 1;
    c.n = 2;
    c.numStates = 64;
    // Input outside and state inside is the order that puts each pushed entry at u * 64 + s.
    // Output 3 sets both coded bits.
    for (std::uint32_t u = 0; u < 2; ++u)
        for (std::uint32_t s = 0; s < 64; ++s) {
            c.outputs.push_back(u ? 3u : 0u);
            c.nextStates.push_back((u << 5) | (s >> 1));
        }
    return c;
}

// In single, exp(85) is about 8.2e36, and 64 of them make 5.3e38, above the largest float of
// 3.4e38. In double the exponent 100 is under the limit of 600, so the brute-force ratios can be
// met.
TEST(AppKernel, SingleTrueAppSumsSaturateInsteadOfOverflowing) {
    const Code code = sixtyFourStates();
    const int symbols = 12;
    const std::vector<double> uIn(symbols, -100.0), cIn(2 * symbols, 50.0);
    KernelSetup s;
    s.algorithm = 1;
    const auto single = runKernel<float>(code, s, as<float>(uIn), as<float>(cIn));
    for (float x : single.uOut) EXPECT_TRUE(std::isfinite(x)) << x;
    for (float x : single.cOut) EXPECT_TRUE(std::isfinite(x)) << x;
    const auto dbl = runKernel<double>(code, s, uIn, cIn);
    const BruteResult want = bruteForce(code, false, false, uIn, cIn);
    expectAgreement(dbl.uOut, want.uOut, want.uDefined, "double L(u)");
    expectAgreement(dbl.cOut, want.cOut, want.cDefined, "double L(c)");
    // Saturation may change the size of a ratio but not its sign: both coded bits favour 1 by 50
    // each.
    for (std::size_t p = 0; p < uIn.size(); ++p) EXPECT_GT(single.uOut[p], 0.0f) << p;
}

}  // namespace
}  // namespace apptest
