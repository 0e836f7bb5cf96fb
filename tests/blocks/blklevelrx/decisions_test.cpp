// Level decisions and output forms against hand-worked levels: the levels of
// M-PAM with minimum distance d are (2i - (M - 1)) d / 2.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernels/pam_decisions.h"
#include "pam_block.h"

namespace {

// An inputType of 0 is double and 1 is single; expected holds one value per sample, or log2(M)
// values per sample for bits, most significant first.
struct DecisionCase {
    const char* name;
    PamDialog dialog;
    std::vector<double> re;
    int inputType;
    std::vector<double> expected;
};

// The index is (x * scale + M - 1) / 2, rounded with halves away from zero and clamped to 0 .. M -
// 1. For 4-PAM at unit scale, x = -2 gives 0.5 and so 1, while x = 100 clamps to 3. For 8-PAM with
// distance 1, x = -0.49 gives 6.02 / 2 = 3.01 and so 3.
TEST(PamDecisions, HandWorkedCases) {
    const std::vector<DecisionCase> cases = {
        {"4-PAM unit scale, halves away from zero and clamps", PamDialog(),
         {-4, -3, -2, -1, 0, 1, 2, 3, 100}, 0, {0, 0, 1, 1, 2, 2, 3, 3, 3}},
        {"8-PAM minimum distance 1 (scale 2)", PamDialog().set(0, "8").set(4, "1"), {0.5, -3.5, 3.5, -0.49}, 0,
         {4, 0, 7, 3}},
        {"single 0.5 with M = 2", PamDialog().set(0, "2"), {0.5, -0.5}, 1, {1, 0}},
        {"Gray integers", PamDialog().set(2, "2"), {-3, -1, 1, 3}, 0, {0, 1, 3, 2}},
        {"8-PAM index 6 binary bits", PamDialog().set(0, "8").set(1, "1"), {5}, 0, {1, 1, 0}},
        {"8-PAM index 6 Gray bits", PamDialog().set(0, "8").set(1, "1").set(2, "2"), {5}, 0, {1, 0, 1}},
        {"single 8-PAM scale 2", PamDialog().set(0, "8").set(4, "1"), {0.5, -0.26}, 1, {4, 3}},
    };
    for (const DecisionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PamFrame frame = runPamFrame(c.dialog, c.re, {}, c.inputType);
        ASSERT_EQ(frame.error, "");
        EXPECT_EQ(frame.out, c.expected);
    }
}

TEST(PamDecisions, TheImaginaryPartIsNeverRead) {
    const std::vector<double> re = {-3, -1, 1, 3};
    const PamFrame quiet = runPamFrame(PamDialog(), re, {0, 0, 0, 0});
    // A NaN would spread through any arithmetic that touched it, and 1e9 would push a decision to
    // the clamp.
    const PamFrame loud = runPamFrame(PamDialog(), re, {1e9, -1e9, std::nan(""), 7});
    ASSERT_EQ(loud.error, "");
    EXPECT_EQ(quiet.out, loud.out);
}

TEST(PamDecisions, EveryOutputContainerHoldsTheSameIndices) {
    // Popups 3 .. 10 of integer output: double .. uint32 (type ids 0 .. 7).
    for (int popup = 3; popup <= 10; ++popup) {
        SCOPED_TRACE(popup);
        const PamFrame frame = runPamFrame(PamDialog().set(8, std::to_string(popup)), {-3, -1, 1, 3});
        ASSERT_EQ(frame.error, "");
        // The type ids follow the popup order from double on, so popup 3 gives id 0 and popup 10
        // gives id 7.
        EXPECT_EQ(frame.outputType, popup - 3);
        EXPECT_EQ(frame.out, (std::vector<double>{0, 1, 2, 3}));
    }
}

TEST(PamDecisions, BooleanBitOutputHoldsBytesZeroAndOne) {
    PamBlock b(PamDialog().set(1, "1").set(7, "11"));
    ASSERT_EQ(b.propagate(0, 2), "");
    ASSERT_EQ(b.output(0).dataType, 8);
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    ASSERT_EQ(b.call("mdlStart"), "");
    // Real and imaginary parts are interleaved, so the second sample's real part is element 2.
    double* in = b.inputData<double>(0);
    in[0] = 1;   // index 2: bits 1 0
    in[2] = -1;  // index 1: bits 0 1
    ASSERT_EQ(b.outputs(), "");
    const auto* bytes = b.outputData<unsigned char>(0);
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{1, 0, 0, 1}));
    b.call("mdlTerminate");
}

// The conversion after rounding saturates and sends NaN to 0.
TEST(PamDecisions, NonFiniteValuesGiveDefinedIndices) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double v;
        int expected;
    };
    // These values are already shifted and halved, as they stand just before rounding, and 7 is
    // the highest index for M = 8.
    for (const Row& r : {Row{std::nan(""), 0}, Row{inf, 7}, Row{-inf, 0}, Row{1e300, 7}, Row{-1e300, 0},
                         Row{3.5, 4}, Row{-0.49, 0}, Row{2.49, 2}}) {
        SCOPED_TRACE(r.v);
        EXPECT_EQ(roundClampIndexDouble(r.v, 7), r.expected);
        EXPECT_EQ(roundClampIndexSingle(static_cast<float>(r.v), 7), r.expected);
    }
    // The same special values pass through the whole block, where scaling and the shift by M - 1
    // come before the rounding.
    const PamFrame frame =
        runPamFrame(PamDialog().set(0, "8"), {std::nan(""), inf, -inf, 1e300, -1e300});
    ASSERT_EQ(frame.error, "");
    EXPECT_EQ(frame.out, (std::vector<double>{0, 7, 0, 7, 0}));
}

}  // namespace
