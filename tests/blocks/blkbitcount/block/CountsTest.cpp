// Exact counts with errors injected at known positions, over the modes,
// receive and computation delays, frame sizes and a scalar Tx; the worked
// edge cases of a step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "ErrorRateModel.h"

namespace {

struct CountRow {
    int mode;
    int rd;
    int cd;
    int frame;
    bool scalarTx;
};

std::string describe(const CountRow& r) {
    std::ostringstream out;
    out << "mode " << r.mode << " rd " << r.rd << " cd " << r.cd << " frame " << r.frame
        << (r.scalarTx ? " scalar Tx" : "");
    return out.str();
}

constexpr int kSteps = 6;

// The transmitted bit at position g (Tx sample index g), and whether an
// error is injected into the received sample at g.
double txBit(int g) { return static_cast<double>(((g * 37 + 11) / 3) % 2); }
bool injected(int g) { return g % 5 == 2 || g % 7 == 4; }

// Mode 2 and mode 3 selections (1-based; 0 marks nothing), per step for
// mode 3.
std::vector<double> dialogSelection(int frame) { return frame == 1 ? std::vector<double>{1} : std::vector<double>{1, 3, 8}; }
std::vector<std::vector<double>> portSelections(int frame) {
    if (frame == 1) return {{1}, {0}};
    return {{1, 3, 8}, {2, 0, 5}};
}

std::string literal(const std::vector<double>& v) {
    std::ostringstream out;
    out << '[';
    for (size_t i = 0; i < v.size(); ++i) out << (i ? " " : "") << v[i];
    out << ']';
    return out.str();
}

TEST(ErrorRateCounts, ExactCountsWithInjectedErrors) {
    std::vector<CountRow> rows;
    for (int mode : {1, 2, 3})
        for (int rd : {0, 1, 3})
            for (int cd : {0, 2})
                for (int frame : {1, 8}) rows.push_back({mode, rd, cd, frame, false});
    for (int mode : {1, 2, 3}) rows.push_back({mode, 1, 2, 8, true});

    for (const CountRow& r : rows) {
        SCOPED_TRACE(describe(r));
        const int positions = kSteps * r.frame;
        // The transmitted value at each position: with a scalar Tx, the one
        // sample of its step stands for every position.
        std::vector<double> txAt(static_cast<size_t>(positions));
        for (int g = 0; g < positions; ++g) txAt[static_cast<size_t>(g)] = txBit(r.scalarTx ? g / r.frame : g);
        ErrorRateSetup s;
        s.set(0, std::to_string(r.rd)).set(1, std::to_string(r.cd)).set(2, std::to_string(r.mode));
        s.txFrame = r.scalarTx ? 1 : r.frame;
        s.rxFrame = r.frame;
        for (int g = 0; g < (r.scalarTx ? kSteps : positions); ++g) s.tx.push_back(txBit(g));
        for (int g = 0; g < positions; ++g) {
            const double sent = g >= r.rd ? txAt[static_cast<size_t>(g - r.rd)] : 0.0;
            s.rx.push_back(injected(g) ? 1.0 - sent : sent);
        }
        if (r.mode == 2) s.set(3, literal(dialogSelection(r.frame)));
        const auto perStep = portSelections(r.frame);
        if (r.mode == 3) {
            s.selectionFrame = static_cast<int>(perStep[0].size());
            for (int t = 0; t < kSteps; ++t)
                for (double v : perStep[static_cast<size_t>(t % 2)]) s.selection.push_back(v);
        }
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, kSteps), "");
        const auto got = resultTriples(*model);
        ASSERT_EQ(got.size(), static_cast<size_t>(kSteps));

        double errors = 0.0;
        double symbols = 0.0;
        for (int t = 0; t < kSteps; ++t) {
            std::set<int> selected;
            if (r.mode == 1)
                for (int k = 0; k < r.frame; ++k) selected.insert(k);
            const auto marks = r.mode == 2 ? dialogSelection(r.frame) : perStep[static_cast<size_t>(t % 2)];
            if (r.mode != 1)
                for (double v : marks)
                    if (v > 0) selected.insert(static_cast<int>(v) - 1);
            for (int k = 0; k < r.frame; ++k) {
                const int g = t * r.frame + k;
                if (g < r.rd + r.cd || selected.count(k) == 0) continue;
                symbols += 1.0;
                if (injected(g)) errors += 1.0;
            }
            EXPECT_EQ(got[static_cast<size_t>(t)], triple(errors, symbols)) << "step " << t;
        }
    }
}

// A hand-worked run: rd = 2, cd = 0, one-sample frames. The first two
// positions are skipped, the third received sample meets the first
// transmitted one.
TEST(ErrorRateCounts, ThirdReceivedSampleMeetsFirstTransmitted) {
    ErrorRateSetup s;
    s.set(0, "2");
    s.tx = {1, 2, 3, 4};
    s.rx = {9, 9, 1, 0};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 4), "");
    const std::vector<std::vector<double>> expected = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0.5, 1, 2}};
    EXPECT_EQ(resultTriples(*model), expected);
}

// rd = 0: rx[k] against tx[k] of the same step.
TEST(ErrorRateCounts, NoReceiveDelayComparesTheSameStep) {
    ErrorRateSetup s;
    s.txFrame = s.rxFrame = 4;
    s.tx = {1, 2, 3, 4, 5, 6, 7, 8};
    s.rx = {1, 2, 0, 4, 5, 6, 7, 0};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 2), "");
    const std::vector<std::vector<double>> expected = {{0.25, 1, 4}, {0.25, 2, 8}};
    EXPECT_EQ(resultTriples(*model), expected);
}

// A NaN on either side differs (also NaN against NaN); +0 equals -0.
TEST(ErrorRateCounts, NaNDiffersAndSignedZerosAgree) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        ErrorRateSetup s;
        s.dataType = type;
        s.txFrame = s.rxFrame = 4;
        s.tx = {nan, 1.0, nan, 0.0};
        s.rx = {1.0, nan, nan, -0.0};
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, 1), "");
        EXPECT_EQ(resultTriples(*model)[0], triple(3, 4));
    }
}

// Unselected positions still advance the ring and the start-up count: with
// rd = 1, cd = 1 and only position 2 of 2 selected, the first step spends
// the start-up count on positions 0 and 1, and the second compares rx[3]
// with tx[2] (written at the unselected position 2), which agree.
TEST(ErrorRateCounts, UnselectedPositionsAdvanceRingAndStartUp) {
    ErrorRateSetup s;
    s.set(0, "1").set(1, "1").set(2, "2").set(3, "[2]");
    s.txFrame = s.rxFrame = 2;
    s.tx = {10, 20, 30, 40};
    s.rx = {0, 10, 20, 30};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 2), "");
    const std::vector<std::vector<double>> expected = {{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(resultTriples(*model), expected);
}

// Nothing compared: [0, 0, 0] at every step, not a division by zero.
TEST(ErrorRateCounts, RunThatComparesNothingEndsAtZero) {
    ErrorRateSetup s;
    s.set(2, "2").set(3, "[0]");
    s.txFrame = s.rxFrame = 3;
    s.tx = {1, 1, 1};
    s.rx = {0, 0, 0};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 3), "");
    for (const auto& t : resultTriples(*model)) EXPECT_EQ(t, triple(0, 0));
}

}  // namespace
