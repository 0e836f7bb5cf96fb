// The interleaver through the simulator: the worked example, random
// permutations against indexing written in the test, gather then scatter
// restoring the frame, every data type and complex data moved unchanged,
// the ports' messages and the table's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "callbackbridge/host_services.h"
#include "perm_model.h"
#include "shape_guards.h"

namespace {

using perm_test::permModel;

// Checks blkperm in two ways: in whole models from permModel, whose collected samples run()
// returns, and through a CallbackHarness where a test must reach a port buffer or a single
// callback. Sink data is one flat vector, frame after frame, so several steps compare directly
// with the source vector or with indexed(), which permutes without using the block. The harness
// calls follow the block's life: registration, propagation of dimensions and types, work widths,
// allocation, then outputs.
std::vector<double> run(sim::Model& model, int steps) {
    model.run(steps);
    return model.block("out").sinkData().re;
}

// In mode 1 output i takes the input named by entry i, so the first output is the third input, 30.
// In mode 2 input i goes to the position named by entry i, so 10 lands third.
TEST(Interleaver, WorkedExample) {
    const std::vector<int> table = {3, 1, 2};
    const std::vector<double> abc = {10, 20, 30};  // a, b, c
    auto gather = permModel(table, {1}, abc);
    EXPECT_EQ(run(*gather, 1), (std::vector<double>{30, 10, 20}));
    auto scatter = permModel(table, {2}, abc);
    EXPECT_EQ(run(*scatter, 1), (std::vector<double>{20, 30, 10}));
    // The second block scatters {30, 10, 20} to positions 3, 1 and 2, which gives {10, 20, 30}
    // again.
    auto both = permModel(table, {1, 2}, abc);
    EXPECT_EQ(run(*both, 1), abc);
}

// Direct indexing: y[i] = u[E[i] - 1] (gather) or y[E[i] - 1] = u[i] (scatter).
std::vector<double> indexed(const std::vector<int>& table, const std::vector<double>& frames, bool gather) {
    const std::size_t n = table.size();
    std::vector<double> out(frames.size());
    // Frames are permuted separately, at offset f * n. The table must not be empty, as its length
    // is the divisor, and samples after the last whole frame would stay 0 in the result.
    for (std::size_t f = 0; f < frames.size() / n; ++f)
        for (std::size_t i = 0; i < n; ++i) {
            // Table entries are 1-based, so entry 1 names index 0.
            const std::size_t e = static_cast<std::size_t>(table[i] - 1);
            if (gather) out[f * n + i] = frames[f * n + e];
            else out[f * n + e] = frames[f * n + i];
        }
    return out;
}

TEST(Interleaver, RandomPermutationsAgainstIndexingAndRoundTrips) {
    std::mt19937 rng(5);
    for (const int n : {1, 2, 5, 17, 64}) {
        std::vector<int> table(static_cast<std::size_t>(n));
        // Shuffling 1 ... n names every position once. The round trips below depend on that: a
        // repeated entry would drop one sample and leave another output unwritten.
        std::iota(table.begin(), table.end(), 1);
        std::shuffle(table.begin(), table.end(), rng);
        std::vector<double> frames(static_cast<std::size_t>(3 * n));
        std::uniform_real_distribution<double> d(-100, 100);
        for (double& x : frames) x = d(rng);
        SCOPED_TRACE(n);
        auto gather = permModel(table, {1}, frames);
        // Exact comparison of doubles is right here, because samples are moved and never computed
        // with.
        EXPECT_EQ(run(*gather, 3), indexed(table, frames, true));
        auto scatter = permModel(table, {2}, frames);
        EXPECT_EQ(run(*scatter, 3), indexed(table, frames, false));
        auto there = permModel(table, {1, 2}, frames);
        EXPECT_EQ(run(*there, 3), frames);
        auto back = permModel(table, {2, 1}, frames);
        EXPECT_EQ(run(*back, 3), frames);
    }
}

TEST(Interleaver, EveryTypeAndComplexDataMoveUnchanged) {
    const std::vector<int> table = {4, 1, 5, 2, 3};
    const std::vector<double> values = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1};  // valid for every type, boolean included
    // Ten samples make two frames of the five-element table. Being all different, they show a
    // wrong order that the zeros and ones above could hide.
    std::vector<double> distinct = {5, 3, 8, 1, 7, 2, 9, 4, 6, 11};
    std::vector<int> types = {0, 1, 2, 3, 4, 5, 6, 7};
    // A signed 12-bit type with 4 fraction bits ends just below 128, so the integers up to 11 are
    // held exactly.
    types.push_back(sysobj::host::registerFixptType(true, 12, 4));
    for (const int type : types) {
        SCOPED_TRACE(type);
        auto m = permModel(table, {1}, distinct, type);
        EXPECT_EQ(run(*m, 2), indexed(table, distinct, true));
        // The imaginary part has its own data, so swapped parts or an imaginary part left in place
        // would show.
        auto c = permModel(table, {2}, distinct, type, values);
        c->run(2);
        EXPECT_EQ(c->block("out").sinkData().re, indexed(table, distinct, false));
        EXPECT_EQ(c->block("out").sinkData().im, indexed(table, values, false));
    }
    // Type 8 is boolean and cannot hold the distinct samples, so it runs on the zeros and ones.
    auto b = permModel(table, {1}, values, 8);
    EXPECT_EQ(run(*b, 2), indexed(table, values, true));
}

TEST(Interleaver, ARepeatedPositionLeavesUnnamedOutputsAsTheyWere) {
    // The harness is used because the output buffer has to be written between allocate() and
    // outputs(), which a model run gives no chance to do.
    cbtest::CallbackHarness h("blkperm", {"[2 2 1]", "2"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {3, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    ASSERT_EQ(h.proposeInputComplexity(0, 0), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    double* y = h.outputData<double>(0);
    // Scattering by {2, 2, 1} writes positions 2, 2 and 1, so this value must survive the step.
    y[2] = -7.5;
    const double u[3] = {1.5, 2.5, 3.5};
    std::copy(u, u + 3, h.inputData<double>(0));
    ASSERT_EQ(h.outputs(0), "");
    EXPECT_EQ(y[0], 3.5);   // E[2] = 1
    EXPECT_EQ(y[1], 2.5);   // E[0] = E[1] = 2: the later one wins
    EXPECT_EQ(y[2], -7.5);  // named by no entry
}

// Returns the id of the block error raised by initialization, or an empty string when it succeeds,
// so a case with an empty id expects acceptance. An exception of another type passes through and
// fails the test.
std::string initializeError(sim::Model& model) {
    try {
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

TEST(Interleaver, PortAndTableMessages) {
    struct Case {
        const char* name;
        std::string table;
        std::vector<int> dims;
        std::string id;
    };
    // The dimensions fit the table wherever the table itself is at fault: the 2x2 table gets four
    // samples, so its shape is what is refused. The 3x2 input has too many elements as well as two
    // columns, and the message expected is the one for channels.
    const Case cases[] = {
        {"4x1 input, three elements", "[1 2 3]", {4, 1}, "comm:system:numElementsMismatch"},
        {"3x2 input", "[1 2 3]", {3, 2}, "dspshared:system:multChanNotSupport"},
        {"entry 0", "[1 0 3]", {3, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"entry N + 1", "[1 4 3]", {3, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"negative entry", "[-1 2 3]", {3, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"matrix table", "[1 2; 3 4]", {4, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"complex table", "[1+1i 2 3]", {3, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"NaN entry", "[1 NaN 3]", {3, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"infinite entry", "[1 Inf 3]", {3, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"fractional entry", "[1 1.5 3]", {3, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"fractional scalar", "1.5", {1, 1}, "comm:system:elementsWrongTypeOrDim"},
        {"one element", "1", {1, 1}, ""},
        {"repeated entries", "[2 2 1]", {3, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_unique<sim::Model>();
        sim::SourceSpec source;
        // One frame of ones is enough, as the model is initialized but never stepped.
        source.re.assign(static_cast<std::size_t>(c.dims[0] * c.dims[1]), 1.0);
        source.frameSize = c.dims[0] * c.dims[1];
        source.dims = c.dims;
        source.frameBased = true;
        model->addSource("src", source);
        model->addBlock("p", "blkperm", sim::literalParams({c.table, "1"}));
        model->addSink("out");
        model->connect("src", 0, "p", 0);
        model->connect("p", 0, "out", 0);
        EXPECT_EQ(initializeError(*model), c.id);
    }
}

TEST(Interleaver, ModePopupAndDefaults) {
    // The mode popup has the values 1 and 2, and 3 is already refused at registration, before any
    // port is set.
    cbtest::CallbackHarness bad("blkperm", {"[1 2]", "3"});
    EXPECT_EQ(bad.registerAndCheck(), "velshared:system:popupParamInvalid");
    cbtest::CallbackHarness h("blkperm", {"[3 1 2]", "1"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // No dimensions were proposed, so the block takes them from its table: three entries make both
    // ports 3x1.
    EXPECT_EQ(h.setDefaultDims(), "");
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{3, 1}));
    EXPECT_EQ(h.output(0).dims, (std::vector<int>{3, 1}));
    EXPECT_EQ(h.setDefaultTypes(), "");
    EXPECT_EQ(h.output(0).dataType, 0);
    EXPECT_FALSE(h.exports("mdlStart"));
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(Interleaver, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = {"[3 1 2]", "1"};
    const ShapeGuardCase guards{"blkperm", params, {{Side::input, 0}, {3, 1}},
                                {{Side::input, 0}, {Side::output, 0}}, 3, {0}};
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // faults found.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
