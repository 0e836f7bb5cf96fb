// The generated code, compiled with the system compiler (-Werror) and run
// beside the simulation: outputs, work vectors and current sizes equal after
// every step across the block's configurations; the size input's checks fail
// in exactly the steps where the simulation raises its error.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "PnSettings.h"

namespace {

// NaN compares unequal to every number, zero included, and is neither below nor above any. It
// therefore shows whether both sides phrase their nonzero and range tests alike.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::vector<int> kDegree5 = {1, 0, 0, 1, 0, 1};

// The base that the tests chain further settings onto. Its five cells fix the length of the states
// and masks fed through ports, and its mask makes each output bit the parity of cells 1 and 4.
PnSettings degree5() { return PnSettings{}.polynomial(kDegree5).initialStates({1, 0, 1, 1, 0}).mask({0, 1, 0, 0, 1}); }

struct Config {
    std::string name;
    PnSettings settings;
    std::map<int, sim::SourceSpec> inputs;
    int steps = 4;
};

// Compares the state after initialization first and then the steps. The checks are EXPECTs, so a
// difference is reported and the source is still returned, which lets the callers go on to search
// it or compile it for other targets.
std::string runParity(const Config& c) {
    SCOPED_TRACE(c.name);
    // The model is declared before the parity object, which is built on it, and so is destroyed
    // after it.
    auto model = pnModel(c.settings, c.inputs);
    emit::SimParity parity(*model, "pn");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(c.steps);
    EXPECT_FALSE(d.found) << d.describe();
    return parity.source();
}

sim::SourceSpec framed(const std::vector<std::vector<double>>& frames, int type, double period) {
    sim::SourceSpec s = frameSource(frames, type, period);
    // More than one value per frame makes the signal frame-based. A reset of four values is thus
    // one per sample, while a single value stays one per frame. The list of frames must not be
    // empty, since front() is read.
    s.frameBased = frames.front().size() > 1;
    return s;
}

TEST(PnSeqGeneratedCode, EqualsTheSimulation) {
    const std::vector<std::vector<double>> states = {{1, 0, 1, 1, 0}, {0, 0, 0, 0, 1}, {1, 1, 0, 0, 1}};
    // Beside plain zeros and ones the rows feed 0.5, 2 and NaN as mask or reset values, and 0, the
    // maximum 10 and the fraction 7.5 as sizes. What counts as set and how a size is rounded must
    // come out the same on both sides.
    const std::vector<Config> configs = {
        {"dialog states and mask, double", degree5(), {}},
        {"scalar state, shift, boolean, frames", degree5().set(2, "1").shift(7).outputType(2).frames(6), {}},
        {"unsigned integer output", degree5().outputType(3).frames(5), {}},
        {"states port double", degree5().initialStatesFromPort().frames(4), {{0, frameSource(states, 0, 4)}}},
        {"states port uint8", degree5().initialStatesFromPort().frames(4), {{0, frameSource(states, 3, 4)}}},
        {"states port scalar", degree5().initialStatesFromPort().frames(4), {{0, frameSource({{1}, {0}}, 0, 4)}}},
        {"mask port double", degree5().maskFromPort().frames(4), {{0, frameSource({{0, 1, 0.5, 0, kNaN}}, 0, 4)}}},
        {"mask port uint8", degree5().maskFromPort().frames(4), {{0, frameSource({{1, 0, 0, 2, 1}}, 3, 4)}}},
        {"per-frame reset double", degree5().reset().frames(4), {{0, frameSource({{0}, {1}, {0}, {kNaN}}, 0, 4)}}},
        {"per-frame reset boolean", degree5().reset().frames(4), {{0, frameSource({{0}, {1}, {0}}, 8, 4)}}},
        {"per-sample reset double", degree5().reset().frames(4),
         {{0, framed({{0, 0, 1, 0}, {0, 0, 0, 0}, {1, 0, 0, kNaN}}, 0, 4)}}},
        {"per-sample reset boolean", degree5().reset().frames(4), {{0, framed({{0, 1, 0, 0}, {0, 0, 0, 1}}, 8, 4)}}},
        {"size input", degree5().sizeInput(10), {{0, frameSource({{3, 1}, {0, 1}, {10, 1}, {7.5, 1}})}}},
        {"scalar size input", degree5().sizeInput(10), {{0, frameSource({{3}, {10}, {1}})}}},
        {"reference input", degree5().referenceInput(), {}},
        {"reference input and mask port", degree5().referenceInput().maskFromPort(), {}},
        {"size input with reset", degree5().sizeInput(6).reset(),
         {{0, frameSource({{3, 1}, {6, 1}, {2, 1}})}, {1, frameSource({{0}, {0}, {1}})}}},
    };
    // Taken by value because the reference rows get their inputs added here.
    for (Config c : configs) {
        // Matches names that begin with these words, so both reference rows are caught. Renaming
        // either row would leave it without its input.
        if (c.name.rfind("reference input", 0) == 0) {
            sim::SourceSpec reference;
            reference.re = std::vector<double>(40, 0.0);
            reference.frameSize = 6;
            // The 0 gives a step with an empty output between non-empty ones, and 6 fills the
            // frame. Even at six samples a step, the four steps use 24 of the 40.
            reference.variableFrameSizes = {2, 6, 0, 4};
            // An enabled mask port takes port 0 and moves the reference to port 1.
            const int port = c.name == "reference input" ? 0 : 1;
            c.inputs[port] = reference;
            if (port == 1) c.inputs[0] = frameSource({{0, 1, 0, 1, 1}});
        }
        runParity(c);
    }
}

TEST(PnSeqGeneratedCode, PackedWordsEqualTheSimulation) {
    // The widths 8, 16 and 32 fill an integer type exactly, 1 is the smallest word, and 31 sits
    // just below the 32-bit limit. At 32 bits, three frames of three words draw 288 bits, well
    // past the 31-step period of the register.
    for (int b : {1, 3, 8, 16, 31, 32}) {
        for (bool isSigned : {false, true}) {
            for (int popup : {1, 2}) {
                runParity({std::to_string(b) + " bits " + (isSigned ? "signed " : "unsigned ") +
                               (popup == 1 ? "double" : "integer"),
                           degree5().packed(b, isSigned, popup).frames(3), {}, 3});
            }
        }
    }
    // Four reset values go with four words of three bits, so a reset belongs to a word and not to
    // a bit.
    runParity({"packed per-word reset", degree5().packed(3, true, 2).reset().frames(4),
               {{0, framed({{0, 1, 0, 0}, {0, 0, 0, 1}}, 0, 4)}}});
    // Sizes count words here: 3, then the maximum 4, then none.
    runParity({"packed size input", degree5().packed(5, false, 2).sizeInput(4),
               {{0, frameSource({{3, 1}, {4, 1}, {0, 1}})}}});
}

// Signed 3-bit words: bits 1 0 1 are -3; 32-bit words with the first bit set
// equal the simulation's.
TEST(PnSeqGeneratedCode, SignExtension) {
    // The worked example: 1 0 0, 1 0 1, ...
    const PnSettings threeBits = PnSettings{}.packed(3, true, 2).frames(2);
    auto model = pnModel(threeBits);
    emit::SimParity parity(*model, "pn");
    EXPECT_FALSE(parity.checkInitialization().found);
    EXPECT_FALSE(parity.run(1).found);
    const auto& out = parity.generatedStorage().outputs.at(0);
    // The first bit is the most significant. 1 0 0 is 4, and with the sign bit set 4 - 8 = -4;
    // likewise 1 0 1 gives 5 - 8 = -3.
    EXPECT_EQ(static_cast<const std::int8_t*>(out.data)[0], -4);
    EXPECT_EQ(static_cast<const std::int8_t*>(out.data)[1], -3);

    // With one cell fed back to itself the register stays at 1, so a word is 32 ones. Read as
    // signed that is -1, where an unsigned reading would give 4294967295.
    const PnSettings ones = PnSettings{}.polynomial({1, 1}).initialStates({1}).shift(0).packed(32, true, 1);
    auto all = pnModel(ones);
    emit::SimParity onesParity(*all, "pn");
    EXPECT_FALSE(onesParity.checkInitialization().found);
    EXPECT_FALSE(onesParity.run(2).found);
    EXPECT_EQ(static_cast<const double*>(onesParity.generatedStorage().outputs.at(0).data)[0], -1.0);
}

// A rejected size: the generated code records the agreement-check error in
// the step where the simulation raises its own, at the line of its check,
// with the sizes and the register as the step found them; a valid size then
// runs on as a simulation without the failing step does.
TEST(PnSeqGeneratedCode, RejectedSizes) {
    struct Case {
        std::string name;
        std::vector<double> size;
        // The source line the generated code must record for this size, which tells the two checks
        // apart.
        int line;
    };
    // The first three fail the range check on the first element, whose valid range is 0 to 10. In
    // [5 2] the 5 is within range, so it is the second element, which has to be 1, that trips the
    // later check.
    const std::vector<Case> cases = {
        {"-1", {-1, 1}, 2876}, {"NaN", {kNaN, 1}, 2876}, {"11", {11, 1}, 2876}, {"[5 2]", {5, 2}, 2884},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad size is the second of three frames, so one good step comes before it and the
        // last frame is not reached by this model.
        auto model = pnModel(degree5().sizeInput(10), {{0, frameSource({{3, 1}, c.size, {4, 1}})}});
        emit::SimParity parity(*model, "pn");
        EXPECT_FALSE(parity.checkInitialization().found);
        // No difference here means that both sides failed in the same step, not that the three
        // steps ran through.
        const emit::Difference d = parity.run(3);
        EXPECT_FALSE(d.found) << d.describe();
        EXPECT_EQ(model->stepCount(), 1);  // the failing step is not counted
        const cg_status& status = parity.compiled().status();
        EXPECT_EQ(status.errorCount, 1);
        EXPECT_EQ(std::string(status.errorPath), "toolbox/comm/src/sfun/sblkshiftreg");
        EXPECT_EQ(status.errorLine, c.line);

        // The next, valid step against a simulation that never saw the bad one.
        emit::BlockStorage& gen = parity.generatedStorage();
        // From here the generated code is driven by hand: the simulation has stopped, so the test
        // writes the input storage itself and calls the output function.
        double* sizeIn = static_cast<double*>(gen.inputs.at(0).data);
        sizeIn[0] = 4;
        sizeIn[1] = 1;
        const int hits[1] = {1};
        parity.compiled().output(hits);
        // This reference sees sizes 3 and 4, seven register steps in all. The registers agree at
        // the end only if the rejected step left the generated one unmoved.
        auto reference = pnModel(degree5().sizeInput(10), {{0, frameSource({{3, 1}, {4, 1}})}});
        reference->run(2);
        const std::vector<double> expected = reference->block("pn").outputValues(0);
        EXPECT_EQ(gen.outputDims.at(0).data[0], 4);
        const auto* out = static_cast<const double*>(gen.outputs.at(0).data);
        ASSERT_GE(expected.size(), 4u);
        // The output has room for ten elements but the current size is 4, so the elements beyond
        // it are not part of this step's result and are left out.
        EXPECT_EQ(std::vector<double>(out, out + 4), std::vector<double>(expected.begin(), expected.begin() + 4));
        const auto* reg = static_cast<const std::uint8_t*>(gen.dworks.at(0).data);
        // The output function alone was called on the generated side, so this also expects the
        // register to advance there. The cells are bytes and are widened to match the simulation's
        // doubles.
        EXPECT_EQ(std::vector<double>(reg, reg + 5), reference->block("pn").dworkValues(0));
    }
    // 10.5 against a maximum of 10 passes as 10, on both sides.
    runParity({"10.5", degree5().sizeInput(10), {{0, frameSource({{10.5, 1}, {2, 1}})}}, 2});
}

// A "MaxOutSize" the caller wrote larger than the output (500 for 10
// elements): a size beyond the output counts an error and leaves y0_dims
// and the output as they were; a size within it runs as before.
TEST(PnSeqGeneratedCode, MaxOutSizeAboveTheOutputLengthCountsAnError) {
    auto model = pnModel(degree5().sizeInput(10), {{0, frameSource({{3, 1}, {4, 1}})}});
    emit::SimParity parity(*model, "pn");
    ASSERT_FALSE(parity.checkInitialization().found);
    // A valid step of size 3 comes first, so that the size the rejected calls must leave alone is
    // known.
    ASSERT_FALSE(parity.run(1).found);
    emit::BlockStorage& gen = parity.generatedStorage();
    auto* maxOutSize = static_cast<std::uint32_t*>(gen.params.back().data);
    // Guards the assumption that MaxOutSize is the last parameter. Were another one added behind
    // it, the write below would change the wrong value.
    ASSERT_EQ(maxOutSize[0], 10u);
    maxOutSize[0] = 500;
    double* sizeIn = static_cast<double*>(gen.inputs.at(0).data);
    const int hits[1] = {1};
    // Both sizes are within the altered maximum of 500 and beyond the ten elements there are: 11
    // is the first too large, 500 equals the maximum.
    for (const double size : {11.0, 500.0}) {
        SCOPED_TRACE(size);
        // The count is never reset between calls, so each pass compares with the value just before
        // its own call.
        const int errorsBefore = parity.compiled().status().errorCount;
        sizeIn[0] = size;
        sizeIn[1] = 1;
        parity.compiled().output(hits);
        EXPECT_EQ(parity.compiled().status().errorCount, errorsBefore + 1);
        EXPECT_EQ(gen.outputDims.at(0).data[0], 3);  // the last valid step's
    }
    // The second element is still 1 from the loop. Ten fills the output exactly and must be
    // accepted after the two errors.
    sizeIn[0] = 10;
    parity.compiled().output(hits);
    EXPECT_EQ(gen.outputDims.at(0).data[0], 10);
}

// The emitted code's shape.
TEST(PnSeqGeneratedCode, Shape) {
    // The source carries marks of the form name:number, and the test searches for them. A result
    // other than npos means the branch was emitted, npos that it was left out. One step per
    // configuration suffices, since the text is what matters.
    const std::string dialog = runParity({"dialog states", degree5(), {}, 1});
    EXPECT_NE(dialog.find("sblkshiftreg:2605"), std::string::npos);
    EXPECT_NE(dialog.find("sblkshiftreg:2694"), std::string::npos);
    EXPECT_EQ(dialog.find("sblkshiftreg:2843"), std::string::npos);

    // A single initial state for five cells takes a loading branch of its own, marked 2607.
    const std::string scalar = runParity({"scalar state", degree5().set(2, "0"), {}, 1});
    EXPECT_NE(scalar.find("sblkshiftreg:2607"), std::string::npos);

    const std::string port = runParity({"states port", degree5().initialStatesFromPort(),
                                        {{0, frameSource({{1, 0, 0, 1, 1}})}}, 1});
    EXPECT_EQ(port.find("sblkshiftreg:2602"), std::string::npos);  // no load in the initialize function
    EXPECT_NE(port.find("sblkshiftreg:2846"), std::string::npos);

    // One reset value for a frame of four samples is tested once, so mark 2659 is there and 2685
    // is not. Four values, one per sample, turn this round, and without a reset port neither mark
    // may appear.
    const std::string once = runParity({"per-frame reset", degree5().reset().frames(4),
                                        {{0, frameSource({{1}}, 0, 4)}}, 1});
    EXPECT_NE(once.find("sblkshiftreg:2659"), std::string::npos);
    EXPECT_EQ(once.find("sblkshiftreg:2685"), std::string::npos);
    const std::string each = runParity({"per-sample reset", degree5().reset().frames(4),
                                        {{0, framed({{0, 1, 0, 0}}, 0, 4)}}, 1});
    EXPECT_EQ(each.find("sblkshiftreg:2659"), std::string::npos);
    EXPECT_NE(each.find("sblkshiftreg:2685"), std::string::npos);
    const std::string none = runParity({"no reset", degree5().frames(4), {}, 1});
    EXPECT_EQ(none.find("sblkshiftreg:2659"), std::string::npos);
    EXPECT_EQ(none.find("sblkshiftreg:2685"), std::string::npos);

    const std::string words = runParity({"packed", degree5().packed(4, true, 2), {}, 1});
    EXPECT_NE(words.find("sblkshiftreg:2823"), std::string::npos);
    EXPECT_NE(words.find("sblkshiftreg:2789"), std::string::npos);
}

}  // namespace

namespace {

// The same code through clang at -O0, where nothing is folded.
TEST(PnSeqGeneratedCode, ClangWithoutOptimisation) {
    // The third argument replaces the default compile command. Words of 32 bits are used because a
    // C shift by the full width of a 32-bit type is undefined, so a slip there could depend on the
    // compiler.
    auto model = pnModel(degree5().packed(32, true, 1).reset().frames(3), {{0, frameSource({{0}, {1}}, 0, 3)}});
    emit::SimParity parity(*model, "pn", emit::CompiledBlock::clangO0Command());
    EXPECT_FALSE(parity.checkInitialization().found);
    const emit::Difference d = parity.run(3);
    EXPECT_FALSE(d.found) << d.describe();
}

}  // namespace

namespace {

// Strict C99 with gcc and clang, and a 32-bit freestanding target.
TEST(PnSeqGeneratedCode, PortableC) {
    // One step is enough here, as the emitted source is what gets compiled again. Between them the
    // rows cover signed and unsigned packing, a per-sample reset, and the states, mask and size
    // ports together.
    const std::vector<Config> configs = {
        {"packed signed 32 bits with per-sample reset", degree5().packed(32, true, 1).reset().frames(3),
         {{0, framed({{0, 1, 0}}, 0, 3)}}, 1},
        {"size input, states and mask ports", degree5().initialStatesFromPort().maskFromPort().sizeInput(6),
         {{0, frameSource({{1, 0, 0, 1, 1}})}, {1, frameSource({{1, 0, 0, 0, 1}}, 3)}, {2, frameSource({{4, 1}})}}, 1},
        {"packed unsigned 8 bits, boolean states", degree5().packed(8, false, 2).frames(2), {}, 1},
    };
    for (const Config& c : configs) {
        // The configuration must first pass the parity run, whose source is then handed to the
        // portability compilers. Comparing the returned text makes a failure print what they
        // reported.
        EXPECT_EQ(emit::portabilityErrors(runParity(c)), "") << c.name;
    }
}

}  // namespace
