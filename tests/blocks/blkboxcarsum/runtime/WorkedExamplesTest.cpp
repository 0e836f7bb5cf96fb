// The worked examples of the block's behaviour, through the simulator, on
// inputs that are powers of two so that every sum names its terms.
#include <gtest/gtest.h>

#include <vector>

#include "boxcar_setup.h"

namespace {

using boxcar_test::BoxcarSetup;

// x1 = 1, x2 = 2, x3 = 4 ...: x(k) = 2^(k-1).
std::vector<double> powersOfTwo(int n) {
    // Entry k holds 2^k, so a sum's binary digits show which samples went in: 28 can only be 4 + 8
    // + 16.
    std::vector<double> v;
    for (int k = 0; k < n; ++k) v.push_back(static_cast<double>(1LL << k));
    return v;
}

// k counts from 1, so x(3) is 4 and matches entry 2 of powersOfTwo; k = 0 would shift by a
// negative amount.
double x(int k) { return static_cast<double>(1LL << (k - 1)); }

// Offset 2 discards x1 and x2, which show as zeros. Sums then grow over three samples and restart
// at x6 and x9.
TEST(BoxcarWorkedExamples, OneSampleInputWithIntermediateValues) {
    BoxcarSetup s;
    s.N = 3;
    s.offset = "2";
    s.intermediate = true;
    auto model = boxcar_test::boxcarModel(s, powersOfTwo(9));
    model->run(9);
    const std::vector<double> expected = {0, 0, x(3), x(3) + x(4), x(3) + x(4) + x(5), x(6), x(6) + x(7),
                                          x(6) + x(7) + x(8), x(9)};
    EXPECT_EQ(model->block("out").sinkData().re, expected);
}

// The output is hit at steps 0, 3, 6 and 9. At step 3 only x3 and x4 have been summed, so it still
// shows 0; the period x3 to x5 ends at step 4 and appears at step 6.
TEST(BoxcarWorkedExamples, OneSampleInputWithOneOutputPerPeriod) {
    BoxcarSetup s;
    s.N = 3;
    s.offset = "2";
    auto model = boxcar_test::boxcarModel(s, powersOfTwo(12));
    model->run(12);
    const sim::SinkData& out = model->block("out").sinkData();
    EXPECT_EQ(out.re, (std::vector<double>{0, 0, x(3) + x(4) + x(5), x(6) + x(7) + x(8)}));
    EXPECT_EQ(out.hitSteps, (std::vector<std::int64_t>{0, 3, 6, 9}));
}

// The discarded x1 takes up one output position, which reads 0. x2 + x3 = 6 fills the second, and
// x4 = 8 is left over with a count of 1; the next frame completes it as 8 + 16 = 24.
TEST(BoxcarWorkedExamples, FrameInputCarriesAPartialPeriod) {
    BoxcarSetup s;
    s.N = 2;
    s.offset = "1";
    s.rows = 4;
    auto model = boxcar_test::boxcarModel(s, powersOfTwo(8));
    model->step();
    EXPECT_EQ(model->block("box").outputValues(0), (std::vector<double>{0, x(2) + x(3)}));
    EXPECT_EQ(model->block("box").dworkValues(2), (std::vector<double>{x(4)}));  // lastInteg
    EXPECT_EQ(model->block("box").dworkValues(1), (std::vector<double>{1}));     // integCntr
    model->step();
    EXPECT_EQ(model->block("box").outputValues(0), (std::vector<double>{x(4) + x(5), x(6) + x(7)}));
    EXPECT_EQ(model->block("box").dworkValues(2), (std::vector<double>{x(8)}));
}

// Offset 6 is one whole frame of 4 plus 2 samples, and those 2 samples take up one output position
// at N = 2. Hence both work vectors start at 1, and the second frame gives 0, then 64 + 128 = 192.
TEST(BoxcarWorkedExamples, AnOffsetLongerThanAFrameDiscardsWholeFrames) {
    BoxcarSetup s;
    s.N = 2;
    s.offset = "6";
    s.rows = 4;
    auto model = boxcar_test::boxcarModel(s, powersOfTwo(8));
    model->initialize();
    EXPECT_EQ(model->block("box").dworkValues(4), (std::vector<double>{1}));  // frameOffset
    EXPECT_EQ(model->block("box").dworkValues(5), (std::vector<double>{1}));  // samplesOffset
    model->step();
    EXPECT_EQ(model->block("box").outputValues(0), (std::vector<double>{0, 0}));
    model->step();
    EXPECT_EQ(model->block("box").outputValues(0), (std::vector<double>{0, x(7) + x(8)}));
    EXPECT_EQ(model->block("box").dworkValues(2), (std::vector<double>{0}));  // nothing carried
}

// 13 is one frame of 8 plus 5 samples. With running sums these are 5 output positions; with one
// output per period they round up to 2, as 5 / 4 is not whole. The work vectors are read after
// initialize, before any step changes them.
TEST(BoxcarWorkedExamples, OffsetThirteenSplitsIntoAFrameAndOutputPositions) {
    for (const bool intermediate : {false, true}) {
        BoxcarSetup s;
        s.N = 4;
        s.offset = "13";
        s.rows = 8;
        s.intermediate = intermediate;
        auto model = boxcar_test::boxcarModel(s, powersOfTwo(16));
        model->initialize();
        EXPECT_EQ(model->block("box").dworkValues(4), (std::vector<double>{1}));
        EXPECT_EQ(model->block("box").dworkValues(5), (std::vector<double>{intermediate ? 5.0 : 2.0}));
        EXPECT_EQ(model->block("box").dworkValues(6), (std::vector<double>{13}));
    }
}

}  // namespace
