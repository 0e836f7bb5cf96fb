// Soft decisions of the general QAM demodulator: the max-log closed forms of
// Gray 16-QAM, the exact ratio within ln(M/2) of them at high SNR, the bit
// error rate of the ratio signs against theory, the worked cases of the
// approximate ratio, port and dialog variances (refused values, tuning), and
// the refusal of M that is not a power of two.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "libyx/literal.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"
#include "soft_harness.h"

namespace {

using C = std::complex<double>;

// Max-log ratio of the in-phase bits of the Gray square 16-QAM of
// graySquare16 for the in-phase value y, times the variance.
double signBitClosedForm(double y) {
    if (y > 2) return -8 * (y - 1);
    if (y < -2) return -8 * (y + 1);
    return -4 * y;
}
double innerBitClosedForm(double y) { return 4 * std::fabs(y) - 8; }

void expectNear(double got, double want, const char* what) {
    EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << what;
}

TEST(QamDemodSoft, ApproximateRatiosEqualTheMaxLogClosedForms) {
    std::vector<C> symbols;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-4.5, 4.5);
    for (double y : {-4.0, -3.0, -2.0, -1.0, -0.5, 0.0, 0.5, 1.0, 2.0, 3.0, 4.0}) symbols.emplace_back(y, -y / 2);
    while (symbols.size() < 64) symbols.emplace_back(u(rng), u(rng));
    for (double variance : {0.25, 1.0, 3.0}) {
        SoftDemod d(softParams(graySquare16(), 3, false, variance), 0, static_cast<int>(symbols.size()));
        ASSERT_EQ(d.setupError(), "");
        ASSERT_EQ(d.step(symbols), "");
        const std::vector<double> out = d.output();
        ASSERT_EQ(out.size(), symbols.size() * 4);
        for (std::size_t s = 0; s < symbols.size(); ++s) {
            const double I = symbols[s].real(), Q = symbols[s].imag();
            expectNear(out[4 * s] * variance, signBitClosedForm(I), "b0");
            expectNear(out[4 * s + 1] * variance, innerBitClosedForm(I), "b1");
            expectNear(out[4 * s + 2] * variance, signBitClosedForm(Q), "b2");
            expectNear(out[4 * s + 3] * variance, innerBitClosedForm(Q), "b3");
        }
    }
}

// Each sum of the exact ratio lies between its largest term and M/2 times
// it, so exact and max-log differ by at most ln(M/2); both stay finite.
TEST(QamDemodSoft, ExactRatiosStayFiniteAndWithinLnHalfMOfMaxLog) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-4.0, 4.0);
    std::vector<C> symbols;
    for (int i = 0; i < 48; ++i) symbols.emplace_back(u(rng), u(rng));
    for (double variance : {1e-4, 1e-6}) {
        SoftDemod exact(softParams(graySquare16(), 2, false, variance), 0, 48);
        SoftDemod approx(softParams(graySquare16(), 3, false, variance), 0, 48);
        ASSERT_EQ(exact.step(symbols), "");
        ASSERT_EQ(approx.step(symbols), "");
        const std::vector<double> e = exact.output(), a = approx.output();
        for (std::size_t i = 0; i < e.size(); ++i) {
            ASSERT_TRUE(std::isfinite(e[i])) << i;
            EXPECT_LE(std::fabs(e[i] - a[i]), std::log(8.0) * (1 + 1e-9) + 1e-9 * std::fabs(a[i])) << i;
        }
    }
}

// The squared distances overflow beyond |x| of about sqrt(largest value),
// 1.34e154 in double and 1.84e19 in single: up to there the ratios are
// finite; beyond, the exact ones are NaN and the approximate ones 0.
TEST(QamDemodSoft, RatiosAtTheOverflowOfTheSquaredDistances) {
    struct Row {
        int type;
        double below, above;
    };
    const Row rows[] = {{0, 1.3e154, 1.4e154}, {1, 1.8e19, 1.9e19}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const std::vector<C> symbols = {C(row.below, 0), C(0, -row.below), C(row.above, 0), C(0, -row.above)};
        SoftDemod exact(softParams(graySquare16(), 2, false, 0.5), row.type, 4);
        SoftDemod approx(softParams(graySquare16(), 3, false, 0.5), row.type, 4);
        ASSERT_EQ(exact.step(symbols), "");
        ASSERT_EQ(approx.step(symbols), "");
        const std::vector<double> e = exact.output(), a = approx.output();
        ASSERT_EQ(e.size(), 16u);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_TRUE(std::isfinite(e[i])) << i;
            EXPECT_TRUE(std::isfinite(a[i])) << i;
        }
        for (std::size_t i = 8; i < 16; ++i) {
            EXPECT_TRUE(std::isnan(e[i])) << i;
            EXPECT_EQ(a[i], 0.0) << i;
        }
    }
}

double qfunc(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// Gray 16-QAM at Eb/N0 = 6 dB: the signs of the ratios as bits, against
// Pb = 3/4 Q(r) + 1/2 Q(3r) - 1/4 Q(5r), r = sqrt(4 Eb/N0 / 5); and each
// sign equal to the hard decision's bit.
TEST(QamDemodSoft, RatioSignsGiveTheTheoreticalBitErrorRate) {
    const int n = 10000;
    const double gamma = std::pow(10.0, 0.6);
    const double Es = 10.0, N0 = Es / 4 / gamma;
    const std::vector<C> points = graySquare16();
    std::mt19937 rng(13);
    std::normal_distribution<double> g(0.0, std::sqrt(N0 / 2));
    std::vector<C> symbols;
    std::vector<int> sent;
    for (int i = 0; i < n; ++i) {
        sent.push_back(static_cast<int>(rng() % 16));
        symbols.push_back(points[static_cast<std::size_t>(sent.back())] + C(g(rng), g(rng)));
    }
    SoftDemod soft(softParams(points, 3, false, N0), 0, n);
    ASSERT_EQ(soft.step(symbols), "");
    QamDemodParams hardParams = softParams(points, 1, false);
    const DirectFrame hard = runDirect(hardParams, symbols);
    ASSERT_EQ(hard.error, "");
    const std::vector<double> llr = soft.output();
    long errors = 0;
    for (int i = 0; i < n; ++i) {
        for (int b = 0; b < 4; ++b) {
            const int bit = llr[static_cast<std::size_t>(4 * i + b)] > 0 ? 0 : 1;
            errors += bit != ((sent[static_cast<std::size_t>(i)] >> (3 - b)) & 1);
            ASSERT_EQ(bit, static_cast<int>(hard.out[static_cast<std::size_t>(4 * i + b)])) << i << " " << b;
        }
    }
    const double r = std::sqrt(4 * gamma / 5);
    const double pb = 0.75 * qfunc(r) + 0.5 * qfunc(3 * r) - 0.25 * qfunc(5 * r);
    const double bits = 4.0 * n;
    const double sigma = std::sqrt(pb * (1 - pb) / bits);
    EXPECT_NEAR(errors / bits, pb, 3.3 * sigma) << errors;
}

TEST(QamDemodSoft, WorkedCasesOfTheApproximateRatio) {
    // M = 2: (d1^2 - d0^2) / var
    const std::vector<C> bpsk = {{-1, 0}, {1, 0.5}};
    SoftDemod two(softParams(bpsk, 3, false, 0.5), 0, 2);
    ASSERT_EQ(two.step({{0.3, 0.2}, {-2, 1}}), "");
    const std::vector<double> o = two.output();
    EXPECT_DOUBLE_EQ(o[0], (std::norm(C(0.3, 0.2) - bpsk[1]) - std::norm(C(0.3, 0.2) - bpsk[0])) / 0.5);
    EXPECT_DOUBLE_EQ(o[1], (std::norm(C(-2, 1) - bpsk[1]) - std::norm(C(-2, 1) - bpsk[0])) / 0.5);
    // on a point whose bit b is 0: that bit's ratio is not negative
    const std::vector<C> points = graySquare16();
    SoftDemod on(softParams(points, 3, false, 1.0), 0, 16);
    ASSERT_EQ(on.step(points), "");
    const std::vector<double> out = on.output();
    for (int s = 0; s < 16; ++s) {
        for (int b = 0; b < 4; ++b) {
            if (((s >> (3 - b)) & 1) == 0) {
                EXPECT_GE(out[static_cast<std::size_t>(4 * s + b)], 0.0) << s << " " << b;
            }
        }
    }
}

TEST(QamDemodSoft, APortVarianceNotAboveZeroStopsTheStepAndLeavesTheOutput) {
    const std::vector<C> symbols = {{1, 1}, {-3, 1}, {0.5, -2}};
    for (int type : {0, 1}) {
        for (int decision : {2, 3}) {
            SoftDemod d(softParams(graySquare16(), decision, true), type, 3);
            ASSERT_EQ(d.setupError(), "") << d.block().firstErrorText();
            ASSERT_EQ(d.step(symbols, 0.5), "");
            const std::vector<double> good = d.output();
            for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
                SCOPED_TRACE(std::to_string(type) + " " + std::to_string(decision) + " " + std::to_string(bad));
                EXPECT_EQ(d.step({{3, 3}, {3, 3}, {3, 3}}, bad), "comm:system:noiseVarNotRealPosScl");
                EXPECT_EQ(d.output(), good);
                d.block().clearMessages();
            }
            ASSERT_EQ(d.step(symbols, 0.5), "");
            EXPECT_EQ(d.output(), good);
        }
    }
}

TEST(QamDemodSoft, OnlyAPowerOfTwoOfAtLeastTwoPointsTakesSoftDecisions) {
    for (int M : {1, 3, 5, 6, 2, 4, 8}) {
        std::vector<C> points;
        for (int i = 0; i < M; ++i) points.emplace_back(std::cos(i), std::sin(i));
        for (int decision : {2, 3}) {
            QamDemodBlock b(softParams(points, decision, false));
            const bool pow2 = M >= 2 && (M & (M - 1)) == 0;
            EXPECT_EQ(b.registerAndCheck(), pow2 ? "" : "comm:system:softDecMNotPow2") << M;
        }
    }
}

// A dialog variance that vanishes in single precision is refused at start
// and when tuned; the tuned refusal keeps the previous value.
TEST(QamDemodSoft, ADialogVarianceThatVanishesInSingleIsRefused) {
    SoftDemod atStart(softParams(graySquare16(), 3, false, 1e-50), 1, 2);
    EXPECT_EQ(atStart.setupError(), "comm:system:noiseVarNotRealPosScl");

    sim::SourceSpec src;
    src.complex = true;
    src.dataType = 1;
    src.frameSize = 2;
    src.frameBased = true;
    src.constant = true;
    src.re = {0.5, -2.5};
    src.im = {1.5, 0.25};
    sim::Model model("m");
    model.addSource("src", src);
    model.addBlock("rx", "blkconstelrx", sim::literalParams(softParams(graySquare16(), 3, false, 0.5).list()));
    model.addSink("out");
    model.connect("src", 0, "rx", 0);
    model.connect("rx", 0, "out", 0);
    model.initialize();
    model.step();
    const std::vector<double> before = model.block("rx").outputValues(0);
    EXPECT_THROW(model.tuneParameter("rx", 5, sim::ArrayPtr(yx::parseLiteral("1e-50"))), sim::ParameterRefused);
    model.step();
    EXPECT_EQ(model.block("rx").outputValues(0), before);
    // a good tuned value takes effect at the next step
    model.tuneParameter("rx", 5, sim::ArrayPtr(yx::parseLiteral("0.25")));
    model.step();
    const std::vector<double> after = model.block("rx").outputValues(0);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_FLOAT_EQ(after[i], before[i] * 2) << i;
}

}  // namespace
