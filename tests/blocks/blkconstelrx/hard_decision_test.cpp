// Hard decisions: hand-worked cases, every output container, single input,
// the faults mended (unequal constellation parts, logging over a floating
// input), a frame whose length changes, and the symbol error rate of square
// 16-QAM against its closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qam_demod_harness.h"

namespace {

using C = std::complex<double>;

// The form picks the output: 1 gives bits and 2 gives integer indices. Each form reads its output
// type from its own parameter, 6 for bits and 7 for integers, so the popup has to go to the
// matching one. With the default popup of 1 the output takes the input's type, which WorkedCases
// checks.
QamDemodParams withPoints(const std::vector<C>& c, int form, int popup = 1) {
    QamDemodParams p;
    p.points(c);
    p.set(2, std::to_string(form));
    p.set(form == 1 ? 6 : 7, std::to_string(popup));
    return p;
}

// Points run row by row with the real part changing fastest, on odd levels centred on zero. For
// side 4, index 6 is column 2, row 1, hence (1, -1), and index 0 is (-3, -3). The expected indices
// and bit patterns in the tests below depend on this order.
std::vector<C> gridPoints(int side) {
    std::vector<C> c;
    for (int i = 0; i < side * side; ++i) c.emplace_back(2 * (i % side) - side + 1, 2 * (i / side) - side + 1);
    return c;
}

}  // namespace

TEST(QamDemodHard, WorkedCases) {
    struct Row {
        std::string name;
        std::vector<C> points;
        int form;
        std::vector<C> symbols;
        int inputType;
        std::vector<double> expected;
    };
    const std::vector<C> sixteen = gridPoints(4);
    const std::vector<C> five = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // Bits come most significant first, as many as the highest index needs: five points take three
    // bits, so index 4 is 1 0 0. A single point still yields one bit per symbol, which is zero. In
    // the tie row, points 1 and 3 coincide.
    const std::vector<Row> rows = {
        // Equidistant from points 1 and 3: the lower index.
        {"tie", {{-1, 0}, {0, 1}, {1, 0}, {0, 1}}, 2, {{0, 1}, {0, 0.2}}, 0, {1, 1}},
        {"one point", {{3, 3}}, 2, {{-5, 1}, {9, 9}}, 0, {0, 0}},
        {"one point bits", {{3, 3}}, 1, {{-5, 1}, {9, 9}}, 0, {0, 0}},
        {"16 bits index 6", sixteen, 1, {sixteen[6]}, 0, {0, 1, 1, 0}},
        {"5 bits index 4", five, 1, {{0.1, -0.9}}, 0, {1, 0, 0}},
        {"single", sixteen, 2, {sixteen[13] + C(0.3, -0.2), sixteen[2]}, 1, {13, 2}},
        {"single bits", sixteen, 1, {sixteen[9]}, 1, {1, 0, 0, 1}},
    };
    for (const Row& row : rows) {
        FrameOptions o;
        o.inputType = row.inputType;
        const DirectFrame f = runDirect(withPoints(row.points, row.form), row.symbols, o);
        ASSERT_EQ(f.error, "") << row.name;
        EXPECT_EQ(f.out, row.expected) << row.name;
        EXPECT_EQ(f.outputType, row.inputType) << row.name;
    }
}

TEST(QamDemodHard, EveryOutputContainer) {
    const std::vector<C> sixteen = gridPoints(4);
    const std::vector<C> symbols = {sixteen[11], sixteen[0], sixteen[15]};
    // Popups 3..11: double, single, int8, uint8, int16, uint16, int32, uint32, boolean.
    for (int popup = 3; popup <= 11; ++popup) {
        // Indices 11, 0 and 15 read as 1011, 0000 and 1111.
        const DirectFrame bits = runDirect(withPoints(sixteen, 1, popup), symbols);
        ASSERT_EQ(bits.error, "") << popup;
        EXPECT_EQ(bits.out, (std::vector<double>{1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1})) << popup;
    }
    // The integer form stops at 10 because a boolean cannot hold an index such as 11.
    for (int popup = 3; popup <= 10; ++popup) {
        const DirectFrame ints = runDirect(withPoints(sixteen, 2, popup), symbols);
        ASSERT_EQ(ints.error, "") << popup;
        EXPECT_EQ(ints.out, (std::vector<double>{11, 0, 15})) << popup;
    }
    // The target's unsigned integer (popup 2).
    EXPECT_EQ(runDirect(withPoints(sixteen, 2, 2), symbols).out, (std::vector<double>{11, 0, 15}));
}

TEST(QamDemodHard, UnequalConstellationPartsAreRefusedBeforeAnyRead) {
    QamDemodParams p;
    // Eight real parts against two imaginary parts; the second case keeps the eight and supplies
    // nine, so both directions of the mismatch are covered.
    p.set(0, "[1 0 -1 0 2 3 4 5]").set(1, "[0 1]");
    EXPECT_EQ(runDirect(p, {{1, 0}}).error, "comm:system:sigConstReImLenMismatch");
    p.set(1, "[0 1 0 -1 0 0 0 0 0]");
    EXPECT_EQ(runDirect(p, {{1, 0}}).error, "comm:system:sigConstReImLenMismatch");
}

TEST(QamDemodHard, LoggingOverAFloatingInputKeepsTheFloatingRunTime) {
    const std::vector<C> sixteen = gridPoints(4);
    const std::vector<C> symbols = {sixteen[5] + C(0.4, 0.1), sixteen[12], sixteen[3] - C(0.2, 0.7)};
    for (int inputType : {0, 1}) {
        FrameOptions off;
        off.inputType = inputType;
        // Copying the first options leaves the logging mode as the only difference between the two
        // runs.
        FrameOptions logging = off;
        logging.loggingMode = 1;
        const DirectFrame a = runDirect(withPoints(sixteen, 1), symbols, off);
        const DirectFrame b = runDirect(withPoints(sixteen, 1), symbols, logging);
        ASSERT_EQ(a.error, "");
        ASSERT_EQ(b.error, "");
        EXPECT_EQ(a.out, b.out);
    }
}

TEST(QamDemodHard, VariableSizeFramesDecideTheCurrentSymbols) {
    const std::vector<C> sixteen = gridPoints(4);
    // The lengths go from the maximum of 4 down to 1 and up to 2. Whole vectors are compared, so
    // values left over from a longer frame would fail the test. In bit form the output length is
    // four times the symbol count.
    const std::vector<std::vector<C>> frames = {
        {sixteen[1], sixteen[2], sixteen[3], sixteen[4]}, {sixteen[15]}, {sixteen[7], sixteen[8]}};
    for (int form : {1, 2}) {
        std::string error;
        const auto outs = runVariableSize(withPoints(sixteen, form), 4, frames, &error);
        ASSERT_EQ(error, "") << form;
        ASSERT_EQ(outs.size(), 3u);
        if (form == 2) {
            EXPECT_EQ(outs[0], (std::vector<double>{1, 2, 3, 4}));
            EXPECT_EQ(outs[1], (std::vector<double>{15}));
            EXPECT_EQ(outs[2], (std::vector<double>{7, 8}));
        } else {
            EXPECT_EQ(outs[1], (std::vector<double>{1, 1, 1, 1}));
            EXPECT_EQ(outs[2], (std::vector<double>{0, 1, 1, 1, 1, 0, 0, 0}));
        }
    }
}

// Square 16-QAM over AWGN: Ps = 1 - (1 - 2 (1 - 1/sqrt M) Q(sqrt(3 Es / ((M - 1) N0))))^2,
// the measured rate within a 99.9% interval.
TEST(QamDemodHard, SquareSixteenQamSymbolErrorRate) {
    const std::vector<C> points = gridPoints(4);
    const double Es = 10.0;  // mean energy of the +-1, +-3 grid
    const int n = 200000;
    // The fixed seed repeats the same draws on each run, so the statistical check does not fail at
    // random with a given standard library.
    std::mt19937_64 rng(20261214);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 15);
    for (double esn0dB : {8.0, 12.0, 15.0}) {
        const double n0 = Es / std::pow(10.0, esn0dB / 10.0);
        // N0 is shared equally by the real and imaginary parts, so each has variance N0 / 2.
        const double sigma = std::sqrt(n0 / 2.0);
        std::vector<C> symbols(static_cast<std::size_t>(n));
        std::vector<int> sent(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            sent[i] = pick(rng);
            symbols[i] = points[static_cast<std::size_t>(sent[i])] + C(sigma * gauss(rng), sigma * gauss(rng));
        }
        const DirectFrame f = runDirect(withPoints(points, 2), symbols);
        ASSERT_EQ(f.error, "");
        int errors = 0;
        for (int i = 0; i < n; ++i) errors += f.out[static_cast<std::size_t>(i)] != sent[static_cast<std::size_t>(i)];
        // Q(x) is written as erfc(x / sqrt 2) / 2, and 15 is M - 1.
        const double q = 0.5 * std::erfc(std::sqrt(3.0 * Es / (15.0 * n0)) / std::sqrt(2.0));
        // Error probability along one axis: the two inner levels have two neighbours and the two
        // outer ones have one, 1.5 on average. A symbol is right only if both axes are, which
        // gives the square below. At 8 dB, q is about 0.131, pm 0.196 and ps 0.354.
        const double pm = 2.0 * (1.0 - 0.25) * q;
        const double ps = 1.0 - (1.0 - pm) * (1.0 - pm);
        // The normal approximation to the binomial spread of n independent symbols, with 3.29 as
        // the two-sided 99.9% quantile. At 8 dB the margin is about 0.0035; a smaller n widens it
        // and weakens the test.
        const double halfWidth = 3.29 * std::sqrt(ps * (1.0 - ps) / n);
        EXPECT_NEAR(static_cast<double>(errors) / n, ps, halfWidth) << esn0dB;
    }
}
