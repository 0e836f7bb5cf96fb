// The hand-worked sequences: a frame of bit pairs at offset 0 with the
// quadrature value carried into the next frame, and a multirate pair of
// integers.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "oqpsk_mod_harness.h"

namespace {

using C = std::complex<double>;

void expectSamples(const std::vector<C>& got, const std::vector<C>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].real(), want[i].real(), 1e-15) << "sample " << i;
        EXPECT_NEAR(got[i].imag(), want[i].imag(), 1e-15) << "sample " << i;
    }
}

// Bits 00 11 01 10 are symbols 0, 3, 1, 2.
TEST(WorkedCases, FrameOfBitPairsAtOffsetZero) {
    DirectOqpskMod mod(OqpskModParams(), 0, 8);
    ASSERT_EQ(mod.setupError(), "");
    ASSERT_EQ(mod.step({0, 0, 1, 1, 0, 1, 1, 0}), "");
    expectSamples(mod.output(), {C(kC, 0), C(kC, kC), C(-kC, kC), C(-kC, -kC), C(kC, -kC), C(kC, -kC),
                                 C(-kC, -kC), C(-kC, kC)});
    // "lookup" holds symbol 2, (-c, c).
    const auto* lookup = static_cast<const double*>(mod.block().dwork(0).buffer.data());
    EXPECT_NEAR(lookup[0], -kC, 1e-15);
    EXPECT_NEAR(lookup[1], kC, 1e-15);
    // The next frame starts with the quadrature value c of symbol 2.
    ASSERT_EQ(mod.step({1, 1, 1, 1, 1, 1, 1, 1}), "");
    expectSamples({mod.output()[0], mod.output()[1]}, {C(-kC, kC), C(-kC, -kC)});
}

TEST(WorkedCases, SameFrameThroughTheSimulator) {
    OqpskModRunSpec setup;
    setup.input = {0, 0, 1, 1, 0, 1, 1, 0};
    setup.frameSize = 8;
    const OqpskModRunResult run = runOqpskMod(OqpskModParams(), setup, 1);
    ASSERT_EQ(run.error, "");
    expectSamples(run.samples, {C(kC, 0), C(kC, kC), C(-kC, kC), C(-kC, -kC), C(kC, -kC), C(kC, -kC), C(-kC, -kC),
                                C(-kC, kC)});
}

// Multirate integers 1 then 2: four output hits at twice the input rate.
TEST(WorkedCases, MultirateIntegersOneThenTwo) {
    OqpskModRunSpec setup;
    setup.input = {1, 2};
    setup.frameSize = 1;
    setup.frameBased = false;
    setup.solverMode = 1;
    const OqpskModRunResult run = runOqpskMod(OqpskModParams().set(0, "2").set(2, "2"), setup, 4);
    ASSERT_EQ(run.error, "");
    expectSamples(run.samples, {C(kC, 0), C(kC, -kC), C(-kC, -kC), C(-kC, kC)});
}

// Multitasking: when both rates hit, the output section runs first, so the
// stream is the single-tasking one a sample late, behind a zero sample.
TEST(WorkedCases, MultitaskingDelaysTheStreamByOneSample) {
    OqpskModRunSpec setup;
    setup.input = {0, 1, 1, 1, 0, 1, 1, 0};
    setup.frameSize = 2;
    setup.frameBased = false;
    setup.solverMode = 1;
    const OqpskModRunResult single = runOqpskMod(OqpskModParams().set(2, "2"), setup, 8);
    ASSERT_EQ(single.error, "");
    setup.solverMode = 2;
    const OqpskModRunResult multi = runOqpskMod(OqpskModParams().set(2, "2"), setup, 8);
    ASSERT_EQ(multi.error, "");
    ASSERT_EQ(multi.samples.size(), 8u);
    std::vector<C> expected = {C(0, 0)};
    expected.insert(expected.end(), single.samples.begin(), single.samples.end() - 1);
    EXPECT_EQ(multi.samples, expected);
}

// Rate options 3: a frame-based input runs single-rate, a sample-based one
// multirate (the same stream as above).
TEST(WorkedCases, RateOptionsThreeFollowsTheFrameData) {
    OqpskModRunSpec frame;
    frame.input = {1, 2};
    const OqpskModRunResult single = runOqpskMod(OqpskModParams().set(0, "2").set(2, "3"), frame, 1);
    ASSERT_EQ(single.error, "");
    expectSamples(single.samples, {C(kC, 0), C(kC, -kC), C(-kC, -kC), C(-kC, kC)});
    OqpskModRunSpec sample;
    sample.input = {1, 2};
    sample.frameSize = 1;
    sample.frameBased = false;
    sample.solverMode = 1;
    const OqpskModRunResult multi = runOqpskMod(OqpskModParams().set(0, "2").set(2, "3"), sample, 4);
    ASSERT_EQ(multi.error, "");
    expectSamples(multi.samples, single.samples);
}

}  // namespace
