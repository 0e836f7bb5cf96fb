// Frame-level edge cases: frames too short for the traceback, bad received
// values, empty frames, symbol bit order and the frame-size update.
#include <gtest/gtest.h>

#include <cmath>

#include "DecoderHarness.h"
#include "Trellises.h"
#include "vitdec/InputValueChecks.h"

namespace vittest {
namespace {

// Drives the frame decoder at the borders of its input and checks what it writes, throws or leaves
// alone. softConfig() and softFrame() give a valid starting point that a test then bends in one
// respect. Tests that expect no write first decode a normal frame, take a snapshot with state(),
// call run() and compare. They use run() because step() would reset the state outside continuous
// mode and hide the result. The last tests call the length, reset and initial-state functions
// directly.
DecoderConfig softConfig(int32_t mode, int32_t depth, int32_t steps)
{
    DecoderConfig cfg;
    cfg.trellis = code171133();
    cfg.decisionType = kVitDecSoft;
    cfg.softBits = 3;
    cfg.depth = depth;
    cfg.mode = mode;
    cfg.width = 2 * steps;
    cfg.checkInputs = true;
    return cfg;
}

std::vector<double> softFrame(size_t count, uint32_t seed)
{
    std::vector<double> v(count);
    // Stays within 0 to 7, the range of 3 soft bits, so the input check passes: seed 1 gives 1, 6,
    // 3, 0 and so on.
    for (size_t i = 0; i < count; ++i) v[i] = static_cast<double>((i * 5 + seed) % 8);
    return v;
}

TEST(FrameEdges, FrameShorterThanDepthOutsideContinuousModeDecodesNothing)
{
    for (int32_t mode : {kVitDecTruncated, kVitDecTerminated}) {
        DecoderHarness dec(softConfig(mode, 10, 12));
        dec.step(softFrame(24, 1));
        // No decoded bit can be 5, so even a write of zeros would show in the comparison.
        for (size_t i = 0; i < dec.outputBuffer().count(); ++i) dec.outputBuffer().set(i, 5.0);
        ASSERT_TRUE(setVitDecFrameLength(dec.record(), 18)); // 9 steps, below the depth of 10
        EXPECT_EQ(dec.record().numSteps, 9);
        dec.load(softFrame(18, 2));
        const auto before = dec.state();
        dec.run();
        EXPECT_EQ(dec.state(), before) << "mode " << mode;
    }
}

TEST(FrameEdges, BadValueWithTheCheckOnThrowsBeforeAnythingChanges)
{
    DecoderConfig cfg = softConfig(kVitDecContinuous, 8, 12);
    cfg.puncture = {1, 1, 0, 1};
    cfg.width = 18; // 24 depunctured values, 12 steps
    DecoderHarness dec(cfg);
    dec.step(softFrame(18, 3));
    std::vector<double> bad = softFrame(18, 4);
    // Placing the bad value last shows that the whole frame is checked before decoding starts; a
    // check made step by step would already have changed the metrics.
    bad[17] = 8.0; // the last received value, one above 2^3 - 1
    dec.load(bad);
    const auto before = dec.state();
    EXPECT_THROW(dec.run(), VitRuntimeError);
    EXPECT_EQ(dec.state(), before);
    // Within the range but not a whole number, which the check must refuse too.
    bad[17] = 2.5;
    dec.load(bad);
    EXPECT_THROW(dec.run(), VitRuntimeError);
    bad[17] = std::nan("");
    dec.load(bad);
    EXPECT_THROW(dec.run(), VitRuntimeError);
    // One comparison covers the two throws above, since the snapshot dates from before the first.
    EXPECT_EQ(dec.state(), before);
    bad[17] = 7.0;
    dec.load(bad);
    EXPECT_NO_THROW(dec.run());
}

TEST(FrameEdges, CheckOffLetsOutOfRangeAndNaNValuesThrough)
{
    DecoderConfig cfg = softConfig(kVitDecContinuous, 8, 12);
    cfg.checkInputs = false;
    DecoderHarness dec(cfg);
    std::vector<double> rx = softFrame(24, 5);
    rx[3] = std::nan("");
    rx[4] = 1e30;
    rx[5] = -1e30;
    EXPECT_NO_THROW(dec.step(rx));
}

TEST(FrameEdges, EmptyContinuousFrameWritesNothing)
{
    DecoderHarness dec(softConfig(kVitDecContinuous, 8, 12));
    dec.step(softFrame(24, 6));
    // One value at two coded bits per step gives 1 / 2 = 0 steps.
    ASSERT_TRUE(setVitDecFrameLength(dec.record(), 1)); // less than one step
    EXPECT_EQ(dec.record().numSteps, 0);
    const auto before = dec.state();
    dec.run();
    EXPECT_EQ(dec.state(), before);
}

TEST(FrameEdges, TwoBitSymbolsAreWrittenMostSignificantBitFirst)
{
    // One state, two input bits, the output symbol is the input symbol itself.
    DecoderConfig cfg;
    // With a single state the path is free at each step, so the decoder picks the symbol equal to
    // the received pair: 1 0, 0 1, 1 1 are symbols 2, 1 and 3. Writing the low bit first would
    // turn the first pair into 0 1.
    cfg.trellis = table(2, 2, 1, {{0, 0, 0, 0}}, {{0, 1, 2, 3}});
    cfg.decisionType = kVitDecHard;
    cfg.depth = 1;
    cfg.mode = kVitDecTruncated;
    cfg.width = 6;
    cfg.outputType = kTypeInt16;
    DecoderHarness dec(cfg);
    EXPECT_EQ(dec.step({1, 0, 0, 1, 1, 1}), (std::vector<double>{1, 0, 0, 1, 1, 1}));
}

TEST(FrameLength, FollowsTheCurrentWidth)
{
    DecoderConfig cfg = softConfig(kVitDecContinuous, 4, 8);
    cfg.puncture = {1, 1, 0, 1};
    cfg.width = 12;
    DecoderHarness dec(cfg);
    EXPECT_EQ(dec.record().depuncLength, 16);
    EXPECT_EQ(dec.record().numSteps, 8);
    // 6 / 3 * 4 = 8 depunctured values, and 8 / 2 = 4 steps.
    ASSERT_TRUE(setVitDecFrameLength(dec.record(), 6));
    EXPECT_EQ(dec.record().depuncLength, 8);
    EXPECT_EQ(dec.record().numSteps, 4);

    VitDecRecord plain{};
    plain.numCodedBits = 2;
    // 11 values fill 5 steps of two; the odd one is left over.
    ASSERT_TRUE(setVitDecFrameLength(plain, 11));
    EXPECT_EQ(plain.numSteps, 5);

    const uint8_t zeros[] = {0, 0};
    VitDecRecord allPunctured{};
    allPunctured.numCodedBits = 2;
    allPunctured.isPunctured = true;
    allPunctured.puncPattern = zeros;
    allPunctured.puncLength = 2;
    allPunctured.numSteps = 3;
    // A pattern without a 1 gives no way to get from received to depunctured length, so the call
    // fails and the step count keeps its old value.
    EXPECT_FALSE(setVitDecFrameLength(allPunctured, 4));
    EXPECT_EQ(allPunctured.numSteps, 3);
}

TEST(ResetInput, NaNAndAnyNonzeroValueAskForAReset)
{
    const double values[] = {0.0, -0.0, 1.0, std::nan(""), -3.5};
    const bool expected[] = {false, false, true, true, true};
    for (int i = 0; i < 5; ++i) {
        // The second argument says whether the pointer is to a double or to a one-byte value.
        // Negative zero equals zero and asks for nothing, while NaN differs from zero and does.
        EXPECT_EQ(vitDecResetRequested(&values[i], true), expected[i]) << values[i];
    }
    const uint8_t bytes[] = {0, 1, 2};
    EXPECT_FALSE(vitDecResetRequested(&bytes[0], false));
    EXPECT_TRUE(vitDecResetRequested(&bytes[1], false));
    EXPECT_TRUE(vitDecResetRequested(&bytes[2], false));
}

TEST(InitialState, StateZeroFreeOthersAtTheCeilingRingCleared)
{
    std::vector<int32_t> sm(4, 9);
    std::vector<uint32_t> in(12, 7), st(12, 7);
    int32_t ptr = 2;
    // Depth 2 with 4 states makes a ring of (2 + 1) * 4 = 12 entries. The nonzero starting values
    // prove that each one is really written.
    initDecoderState(sm.data(), kMaxValInt32, in.data(), st.data(), &ptr, 4, 2);
    EXPECT_EQ(sm, (std::vector<int32_t>{0, 32767, 32767, 32767}));
    EXPECT_EQ(in, std::vector<uint32_t>(12, 0));
    EXPECT_EQ(st, std::vector<uint32_t>(12, 0));
    EXPECT_EQ(ptr, 0);
    std::vector<float> fm(2);
    // Depth 0 still leaves one ring column, here two entries.
    initDecoderState(fm.data(), kMaxValSingle, in.data(), st.data(), &ptr, 2, 0);
    EXPECT_EQ(fm[1], 3.4028234663852886e38f);
}

} // namespace
} // namespace vittest
