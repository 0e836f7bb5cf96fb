// The hand-worked frame (-1, 0), (-1, 1), (1, 1), (1, -1) from zeroed held
// samples, in every output form and several phase cases; zero and NaN sums;
// a frame boundary.
#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "oqpsk_demod_harness.h"

namespace {

using C = std::complex<double>;
constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const std::vector<C> kFrame = {C(-1, 0), C(-1, 1), C(1, 1), C(1, -1)};

struct Case {
    std::string name;
    OqpskParams params;
    std::vector<C> samples;
    int frameSize;
    std::vector<double> expected;
};

std::vector<Case> cases() {
    return {
        // Symbol 0: I = 0, Q = Im x[0] = 0; symbol 1: I = -2, Q = 2.
        {"bits, phase case 0", {}, kFrame, 4, {0, 0, 1, 0}},
        {"integers, phase case 0", OqpskParams().set(0, "2"), kFrame, 4, {0, 2}},
        {"bits, phase case 2", OqpskParams().set(1, exactLiteral(kPi)), kFrame, 4, {0, 0, 0, 1}},
        // Phase case 1 (offset pi/2): b0 = Q < 0, b1 = I > 0.
        {"bits, phase case 1", OqpskParams().set(1, exactLiteral(kPi / 2)), kFrame, 4, {0, 0, 0, 0}},
        // Phase case 3: b0 = Q > 0, b1 = I < 0.
        {"bits, phase case 3", OqpskParams().set(1, exactLiteral(3 * kPi / 2)), kFrame, 4, {0, 0, 1, 1}},
        // Phase case 4 with offset 0.1: (-2, 2) rotated by -0.1 stays in the
        // second quadrant.
        {"bits, phase case 4", OqpskParams().set(1, "0.1"), kFrame, 4, {0, 0, 1, 0}},
        // The first symbol has I = 0 and Q = Im x[0].
        {"first symbol reads Im x[0]", {}, {C(5, -1), C(5, 3)}, 2, {0, 1}},
        // Zero and NaN sums decide 0 in every phase case.
        {"zero sums, case 0", {}, {C(1, 0), C(-1, 0), C(0, 0), C(0, 0)}, 4, {0, 0, 0, 0}},
        {"zero sums, case 2", OqpskParams().set(1, exactLiteral(kPi)), {C(1, 0), C(-1, 0), C(0, 0), C(0, 0)}, 4,
         {0, 0, 0, 0}},
        {"zero sums, case 4", OqpskParams().set(1, "0.1"), {C(0, 0), C(0, 0)}, 2, {0, 0}},
        {"NaN sums, case 0", {}, {C(kNaN, kNaN), C(kNaN, kNaN), C(kNaN, kNaN), C(kNaN, kNaN)}, 4, {0, 0, 0, 0}},
        {"NaN sums, case 1", OqpskParams().set(1, exactLiteral(kPi / 2)), {C(kNaN, kNaN), C(kNaN, kNaN)}, 2,
         {0, 0}},
        {"NaN sums, case 3", OqpskParams().set(1, exactLiteral(3 * kPi / 2)), {C(kNaN, kNaN), C(kNaN, kNaN)}, 2,
         {0, 0}},
        {"NaN sums, case 4", OqpskParams().set(1, "0.1"), {C(kNaN, kNaN), C(kNaN, kNaN)}, 2, {0, 0}},
        // Two frames of two samples: the second symbol pairs across the
        // boundary exactly as in one frame of four.
        {"frame boundary keeps the pairing", {}, kFrame, 2, {0, 0, 1, 0}},
    };
}

class WorkedFrame : public ::testing::TestWithParam<int> {};

TEST_P(WorkedFrame, DoubleAndSingle) {
    const Case c = cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    const int steps = static_cast<int>(c.samples.size()) / c.frameSize;
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        const OqpskRun run = runOqpskModel(c.params, c.samples, c.frameSize, true, steps, type);
        ASSERT_EQ(run.error, "");
        EXPECT_EQ(run.out, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkedFrame, ::testing::Range(0, static_cast<int>(cases().size())));

TEST(WorkedFrame, HeldSamplesAfterTheFrame) {
    OqpskDemodBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.record().rates.resize(1);
    b.allocate();
    ASSERT_EQ(b.call("mdlStart"), "");
    ASSERT_EQ(b.call("mdlInitializeConditions"), "");
    auto* x = b.inputData<C>(0);
    for (std::size_t i = 0; i < kFrame.size(); ++i) {
        x[i] = kFrame[i];
    }
    ASSERT_EQ(b.outputs(), "");
    EXPECT_EQ(*static_cast<const double*>(b.record().dworks[0].buffer.data()), 1.0);   // R
    EXPECT_EQ(*static_cast<const double*>(b.record().dworks[1].buffer.data()), -1.0);  // J
    EXPECT_EQ(*static_cast<const double*>(b.record().dworks[2].buffer.data()), 1.0);   // L
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

}  // namespace
