// Inputs at run time: initial states on a port (loaded before every step,
// validated whole), masks on a port (any nonzero value selects its cell), a
// size input (checked before it is converted) and a reference input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PnSettings.h"

namespace {

// NaN is unequal to 0 and makes both < and > false, so it counts as nonzero in a mask, while a
// bare "size > maximum" comparison would let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs until the block fails; the error's identifier, or "" when none.
std::string runToError(sim::Model& model, int steps) {
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        // Only block errors become an identifier; another exception type leaves the helper and
        // fails the test by itself.
        return e.id();
    }
    return "";
}

// Both steps must give the same three bits. Without the reload, [0 0 1] would stand at [1 0 1]
// after step one and continue with 1 0 1 instead of 1 0 0. A scalar 1 means [1 1 1], whose first
// three outputs are 1 1 1.
TEST(PnSeqInitialStatesPort, LoadedBeforeEveryStep) {
    struct Case {
        std::string name;
        std::vector<double> states;
        int type;
        std::vector<int> expected;  // two steps of three bits
    };
    const Case cases[] = {
        {"double vector", {0, 0, 1}, 0, {1, 0, 0, 1, 0, 0}},
        {"uint8 vector", {0, 0, 1}, 3, {1, 0, 0, 1, 0, 0}},
        {"double scalar fills every cell", {1}, 0, {1, 1, 1, 1, 1, 1}},
        {"uint8 scalar fills every cell", {1}, 3, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = pnModel(PnSettings{}.initialStatesFromPort().frames(3), {{0, frameSource({c.states}, c.type, 3)}});
        EXPECT_EQ(asBits(runOutputs(*model, 2)), c.expected);
    }
}

TEST(PnSeqInitialStatesPort, NonBinaryValuesLeaveTheRegister) {
    struct Case {
        std::string name;
        std::vector<double> bad;
        int type;
    };
    // The first element of the bad frames is a valid 0 while the register holds 1 there, so a load
    // that stopped at the bad element would show up as a changed first cell.
    const Case cases[] = {{"0.5", {0, 0.5, 1}, 0}, {"NaN", {0, kNaN, 1}, 0}, {"uint8 2", {0, 2, 1}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = pnModel(PnSettings{}.initialStatesFromPort().frames(3),
                             {{0, frameSource({{0, 0, 1}, c.bad}, c.type, 3)}});
        EXPECT_EQ(runToError(*model, 2), "comm:system:initStInpNotBinaryValued");
        // One completed step shows that the good frame passed and the error came from the second.
        EXPECT_EQ(model->stepCount(), 1);
        // As the first step left it: [0 0 1] shifted three times.
        EXPECT_EQ(model->block("pn").dworkValues(0), (std::vector<double>{1, 0, 1}));
    }
}

TEST(PnSeqMaskPort, AnyNonzeroValueSelectsItsCell) {
    auto all = pnModel(PnSettings{}.mask({1, 1, 1}).frames(7));
    const std::vector<double> expected = runOutputs(*all, 1);
    // Converting to an integer first would turn 0.5 into 0 and drop the first cell.
    auto doubles = pnModel(PnSettings{}.maskFromPort().frames(7), {{0, frameSource({{0.5, -1, kNaN}}, 0, 7)}});
    EXPECT_EQ(runOutputs(*doubles, 1), expected);

    auto first = pnModel(PnSettings{}.mask({1, 0, 0}).frames(7));
    // The value 2 has a clear lowest bit, so a mask that tested only that bit would select nothing
    // and output zeros.
    auto bytes = pnModel(PnSettings{}.maskFromPort().frames(7), {{0, frameSource({{2, 0, 0}}, 3, 7)}});
    EXPECT_EQ(runOutputs(*bytes, 1), runOutputs(*first, 1));
}

TEST(PnSeqSizeInput, SizesWithinTheMaximum) {
    auto model = pnModel(PnSettings{}.sizeInput(10), {{0, frameSource({{5, 1}, {0, 1}, {10.5, 1}})}});
    model->step();
    EXPECT_EQ(model->block("pn").currentOutputDims(0), (std::vector<int>{5, 1}));
    EXPECT_EQ(asBits(model->block("out").sinkData().re), (std::vector<int>{1, 0, 0, 1, 0}));
    // Five shifts take [0 0 1] to [1 1 1], which differs from the initial states, so an unwanted
    // reload in the empty step would be seen.
    const std::vector<double> afterFive = model->block("pn").dworkValues(0);
    model->step();  // size 0: nothing out, the register unchanged
    EXPECT_EQ(model->block("pn").currentOutputDims(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(model->block("pn").dworkValues(0), afterFive);
    model->step();  // 10.5 passes as 10
    EXPECT_EQ(model->block("pn").currentOutputDims(0), (std::vector<int>{10, 1}));
}

TEST(PnSeqSizeInput, RejectedSizes) {
    struct Case {
        std::vector<double> size;
        const char* id;
    };
    // The limit lies between 10.5, accepted above, and 11. NaN, the infinities and 3e9 have no
    // 32-bit int value, and converting them in C++ is undefined, so the comparison has to be made
    // on the double. The second element must be exactly 1.
    const Case cases[] = {
        {{11, 1}, "comm:system:inpSizeNotGrtMaxSize"}, {{-1, 1}, "comm:system:inpSizeNotGrtMaxSize"},
        {{kNaN, 1}, "comm:system:inpSizeNotGrtMaxSize"}, {{INFINITY, 1}, "comm:system:inpSizeNotGrtMaxSize"},
        {{-INFINITY, 1}, "comm:system:inpSizeNotGrtMaxSize"}, {{3e9, 1}, "comm:system:inpSizeNotGrtMaxSize"},
        {{5, 2}, "comm:system:currInpSize2ndNot1"},      {{5, kNaN}, "comm:system:currInpSize2ndNot1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto model = pnModel(PnSettings{}.sizeInput(10), {{0, frameSource({{3, 1}, c.size})}});
        EXPECT_EQ(runToError(*model, 2), c.id);
        EXPECT_EQ(model->stepCount(), 1);
        // The register still holds the result of the valid three-sample step: [0 0 1], [1 0 0], [0
        // 1 0], [1 0 1].
        EXPECT_EQ(model->block("pn").dworkValues(0), (std::vector<double>{1, 0, 1}));
    }
}

// The size is on port 0 and the reset on port 1. The reload must not depend on a sample being
// produced, or a reset arriving with size 0 would be lost.
TEST(PnSeqSizeInput, EmptyFrameWithResetReloadsTheRegister) {
    auto model = pnModel(PnSettings{}.sizeInput(10).reset(),
                         {{0, frameSource({{3, 1}, {0, 1}})}, {1, frameSource({{0}, {1}})}});
    model->step();
    EXPECT_EQ(model->block("pn").dworkValues(0), (std::vector<double>{1, 0, 1}));
    model->step();
    EXPECT_EQ(model->block("pn").currentOutputDims(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(model->block("pn").dworkValues(0), (std::vector<double>{0, 0, 1}));
}

TEST(PnSeqReferenceInput, OutputFollowsTheCurrentRows) {
    sim::SourceSpec reference;
    // The values are all zero because the expected bits depend only on the row counts.
    reference.re = std::vector<double>(30, 0.0);
    reference.frameSize = 5;
    reference.variableFrameSizes = {2, 5, 3};
    auto model = pnModel(PnSettings{}.referenceInput(), {{0, reference}});
    std::vector<int> bits;
    for (int rows : {2, 5, 3}) {
        model->step();
        EXPECT_EQ(model->block("pn").currentOutputDims(0), (std::vector<int>{rows, 1}));
    }
    // The sink holds just the current rows, 2 + 5 + 3 = 10 bits, and the sequence runs on across
    // the size changes: 1 0, then 0 1 0 1 1, then 1 0 0.
    EXPECT_EQ(asBits(model->block("out").sinkData().re),
              (std::vector<int>{1, 0, 0, 1, 0, 1, 1, 1, 0, 0}));
}

}  // namespace
