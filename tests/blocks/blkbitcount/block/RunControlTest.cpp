// Reset, stop, selection and variable size over whole runs.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ErrorRateModel.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One-sample frames, every received sample wrong, a reset input; the reset
// value of step 2 decides whether the counts start again there.
TEST(ErrorRateReset, ValuesThatClearTheCounts) {
    const struct {
        int type;
        double value;
        bool clears;
    } rows[] = {{0, 0.5, true}, {0, kNaN, true}, {0, 0.0, false}, {8, 1.0, true}, {8, 0.0, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        ErrorRateSetup s;
        s.set(6, "1");
        s.tx = {1};
        s.rx = {0};
        s.resetType = r.type;
        s.reset = {0, 0, r.value, 0};
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, 4), "");
        // The counts are cleared before the step's own sample is counted.
        const double at2 = r.clears ? 1 : 3;
        EXPECT_EQ(resultTriples(*model)[2], triple(at2, at2));
        EXPECT_EQ(resultTriples(*model)[3], triple(at2 + 1, at2 + 1));
    }
}

// A reset leaves the ring and the start-up count alone: with rd = 1, cd = 2
// a reset at step 1 does not start the skipping again.
TEST(ErrorRateReset, RingAndStartUpUntouched) {
    ErrorRateSetup s;
    s.set(0, "1").set(1, "2").set(6, "1");
    s.tx = {1, 2, 3, 4, 5, 6};
    s.rx = {0, 1, 2, 0, 4, 5};
    s.reset = {0, 1, 0, 0, 1, 0};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 6), "");
    const std::vector<std::vector<double>> expected = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                                       {1, 1, 1}, {0, 0, 1}, {0, 0, 2}};
    EXPECT_EQ(resultTriples(*model), expected);
}

TEST(ErrorRateReset, OtherTypesAreRefused) {
    ErrorRateSetup s;
    s.set(6, "1");
    s.tx = {1};
    s.rx = {1};
    s.reset = {0};
    s.resetType = 6;
    auto model = errorRateModel(s);
    EXPECT_NE(runModel(*model, 1), "");
}

// Frames of 100 correct samples: with p8 infinite and p9 = 1000 the run
// ends in the step where the symbols reach 1000.
TEST(ErrorRateStop, MaximumSymbolsEndsTheRun) {
    ErrorRateSetup s;
    s.set(7, "1").set(8, "inf").set(9, "1000");
    s.txFrame = s.rxFrame = 100;
    s.tx = std::vector<double>(100, 1.0);
    s.rx = std::vector<double>(100, 1.0);
    auto model = errorRateModel(s);
    EXPECT_EQ(model->run(50), 10);
    EXPECT_TRUE(model->stopRequested());
    EXPECT_EQ(resultTriples(*model).back(), triple(0, 1000));
}

TEST(ErrorRateStop, TargetErrorsEndsTheRun) {
    ErrorRateSetup s;
    s.set(7, "1").set(8, "5").set(9, "inf");
    s.txFrame = s.rxFrame = 2;
    s.tx = {1, 1};
    s.rx = {1, 0};
    auto model = errorRateModel(s);
    EXPECT_EQ(model->run(50), 5);
    EXPECT_EQ(resultTriples(*model).back(), triple(5, 10));
}

// Empty targets mean no limit, as infinite ones do: the run goes on and
// nothing reads an empty run-time parameter. (A target of 0, refused by the
// dialog checks, is the kernel's "disabled": see the harness tests.)
TEST(ErrorRateStop, EmptyOrInfiniteTargetsDoNotStop) {
    for (const char* none : {"inf", "[]"}) {
        SCOPED_TRACE(none);
        ErrorRateSetup s;
        s.set(7, "1").set(8, none).set(9, none);
        s.tx = {1};
        s.rx = {0};
        auto model = errorRateModel(s);
        EXPECT_EQ(model->run(20), 20);
        EXPECT_FALSE(model->stopRequested());
    }
}

TEST(ErrorRateStop, BothConditionsInOneStep) {
    ErrorRateSetup s;
    s.set(7, "1").set(8, "4").set(9, "4");
    s.txFrame = s.rxFrame = 2;
    s.tx = {1, 1};
    s.rx = {0, 0};
    auto model = errorRateModel(s);
    EXPECT_EQ(model->run(10), 2);
    EXPECT_EQ(resultTriples(*model).back(), triple(4, 4));
}

TEST(ErrorRateSelection, DialogPositionsSetTheFlags) {
    ErrorRateSetup s;
    s.set(2, "2").set(3, "[0 2 4]");
    s.txFrame = s.rxFrame = 4;
    s.tx = {1, 1, 1, 1};
    s.rx = {0, 0, 1, 0};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 1), "");
    std::vector<double> flags = model->block("ber").dworkValues(5);
    EXPECT_EQ(flags, (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(resultTriples(*model)[0], triple(2, 2));
}

TEST(ErrorRateSelection, DialogPositionBeyondWidth) {
    for (const char* positions : {"[2 5]", "[1e12]"}) {
        SCOPED_TRACE(positions);
        ErrorRateSetup s;
        s.set(2, "2").set(3, positions);
        s.txFrame = s.rxFrame = 4;
        s.tx = {1, 1, 1, 1};
        s.rx = {1, 1, 1, 1};
        auto model = errorRateModel(s);
        EXPECT_EQ(runModel(*model, 1), "comm:system:sampsElemExceedInWidth");
        EXPECT_EQ(model->block("ber").callbacks().outputs == nullptr, false);
    }
}

// Port positions: a bad one ends its step without counting; 0 marks
// nothing. Step 0 counts position 1; step 1 brings the bad value.
TEST(ErrorRateSelection, PortPositionsOutOfRange) {
    for (double bad : {-1.0, kNaN, 5.0, 1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        ErrorRateSetup s;
        s.set(2, "3");
        s.txFrame = s.rxFrame = 4;
        s.tx = {1, 1, 1, 1};
        s.rx = {0, 0, 0, 0};
        s.selectionFrame = 2;
        s.selection = {1, 0, bad, 2};
        auto model = errorRateModel(s);
        EXPECT_EQ(runModel(*model, 2), "comm:system:sampsWidthExceedInWidth");
        EXPECT_EQ(model->block("ber").dworkValues(0)[0], 1.0);
        EXPECT_EQ(model->block("ber").dworkValues(1)[0], 1.0);
    }
}

TEST(ErrorRateVariableSize, ScalarTxWithCurrentRxWidth) {
    ErrorRateSetup s;
    s.txFrame = 1;
    s.txVarSizes = {1};
    s.rxFrame = 8;
    s.rxVarSizes = {5, 3};
    s.tx = {1};
    s.rx = {1, 0, 1, 1, 1, 0, 0, 0};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 2), "");
    // Step 0: five positions, one wrong; step 1: three more, all wrong.
    EXPECT_EQ(resultTriples(*model)[0], triple(1, 5));
    EXPECT_EQ(resultTriples(*model)[1], triple(4, 8));
}

// Tx and Rx frames of 4, 2, 0, 3 and 4 samples (at most 4): each step counts
// exactly its current samples, as that frame alone would add to the counts;
// an empty frame adds nothing and the stale rest of a longer frame is never
// compared.
TEST(ErrorRateVariableSize, FramesThatShrinkEmptyAndGrowBack) {
    ErrorRateSetup s;
    s.txFrame = s.rxFrame = 4;
    s.txVarSizes = s.rxVarSizes = {4, 2, 0, 3, 4};
    s.tx = {1, 0, 1, 1, /**/ 0, 1, /**/ 1, 1, 0, /**/ 0, 0, 0, 1};
    s.rx = {1, 1, 1, 0, /**/ 1, 1, /**/ 1, 0, 0, /**/ 1, 0, 0, 1};
    auto model = errorRateModel(s);
    ASSERT_EQ(runModel(*model, 5), "");
    // Errors per frame: 2 of 4, 1 of 2, none, 1 of 3, 1 of 4.
    const auto triples = resultTriples(*model);
    ASSERT_EQ(triples.size(), 5u);
    EXPECT_EQ(triples[0], triple(2, 4));
    EXPECT_EQ(triples[1], triple(3, 6));
    EXPECT_EQ(triples[2], triple(3, 6));
    EXPECT_EQ(triples[3], triple(4, 9));
    EXPECT_EQ(triples[4], triple(5, 13));
}

TEST(ErrorRateVariableSize, LengthsDifferInTheStep) {
    ErrorRateSetup s;
    s.txFrame = s.rxFrame = 4;
    s.txVarSizes = {4, 4};
    s.rxVarSizes = {4, 3};
    s.tx = {1, 1, 1, 1};
    s.rx = {1, 1, 1, 1};
    auto model = errorRateModel(s);
    try {
        model->run(2);
        ADD_FAILURE() << "no error";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:txRxLengthsDiffer");
        EXPECT_EQ(e.detail(), "in this step Tx input 0 has 4 elements, Rx input 1 has 3");
        EXPECT_NE(e.text().find("input 0"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("input 1"), std::string::npos) << e.text();
    }
    EXPECT_EQ(model->stepCount(), 1);
}

TEST(ErrorRateVariableSize, LengthsDifferForFixedSize) {
    ErrorRateSetup s;
    s.txFrame = 4;
    s.rxFrame = 3;
    s.tx = {1, 1, 1, 1};
    s.rx = {1, 1, 1};
    auto model = errorRateModel(s);
    try {
        model->run(1);
        ADD_FAILURE() << "no error";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:txRxLengthsDiffer");
        EXPECT_EQ(e.detail(), "Tx input 0 is [4x1], Rx input 1 is [3x1]");
    }
    EXPECT_FALSE(model->block("ber").started());
}

}  // namespace
