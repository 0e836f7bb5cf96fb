// Variable-size outputs: by the host's rule (compute type 0), by the block
// in mdlOutputs (compute type 1), and the run-time size check.
#include <gtest/gtest.h>

#include "sim_test_util.h"

using namespace simtest;

namespace {

// Runs one block, "half", between a source and a sink to check how its output size follows its
// input. The source sends 1 to 11 in frames of 4, 2 and 5 samples, which uses up the ramp in
// exactly three steps. build wires the model but leaves it uninitialized, so each test chooses
// whether to run it or generate code.
sim::SourceSpec variableSource() {
    sim::SourceSpec s = ramp(11, 6);
    s.variableFrameSizes = {4, 2, 5};
    return s;
}

void build(sim::Model& m, int computeType, int excess) {
    m.addSource("src", variableSource());
    m.addBlock("half", "fxvarsize", params(computeType, excess));
    m.addSink("out");
    m.connect("src", 0, "half", 0);
    m.connect("half", 0, "out", 0);
}

}  // namespace

TEST(VariableSize, OutputSizesFollowTheInputByRuleAndByTheBlock) {
    for (int computeType : {0, 1}) {
        sim::Model m;
        build(m, computeType, 0);
        m.run(3);
        const sim::Block& half = m.block("half");
        EXPECT_EQ(half.input(0).dimsMode, 1);
        EXPECT_EQ(half.output(0).dimsMode, 1);
        // The source's full frame size of 6, halved.
        EXPECT_EQ(half.output(0).dims, std::vector<int>{3});  // maximum
        // A rule is recorded only when the host computes the size; with compute type 1 the block
        // sets it while running.
        EXPECT_EQ(half.record()->outputDimsRules.size(), computeType == 0 ? 1u : 0u);
        const auto& d = m.block("out").sinkData();
        EXPECT_EQ(d.frameSizes, (std::vector<int>{2, 1, 3}));
        // Every other sample of each frame, starting anew with the frame: 1 3 from 1..4, 5 from
        // 5..6, and 7 9 11 from 7..11.
        EXPECT_EQ(d.re, (std::vector<double>{1, 3, 5, 7, 9, 11}));
    }
}

TEST(VariableSize, FixedSizeInputKeepsTheOutputFixed) {
    sim::Model m;
    m.addSource("src", ramp(6, 6));
    m.addBlock("half", "fxvarsize", params(0, 0));
    m.addSink("out");
    m.connect("src", 0, "half", 0);
    m.connect("half", 0, "out", 0);
    m.run(1);
    EXPECT_EQ(m.block("half").output(0).dimsMode, 0);
    EXPECT_TRUE(m.block("half").record()->outputDimsRules.empty());
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 3, 5}));
}

TEST(VariableSize, RuntimeCheckStopsACurrentSizeAboveTheMaximum) {
    for (int computeType : {0, 1}) {
        sim::Model m;
        build(m, computeType, 1);  // sizes 2, 1, 4 against a maximum of 3
        try {
            // Five steps are asked for, but the third throws, so the sink keeps the two frames
            // before it.
            m.run(5);
            ADD_FAILURE();
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "host:system:varSizeRuntimeCheck");
            EXPECT_EQ(e.block(), "half");
        }
        EXPECT_EQ(m.stepCount(), 2);  // the third step failed
        EXPECT_EQ(m.block("out").sinkData().frameSizes, (std::vector<int>{2, 1}));
    }
}

TEST(VariableSize, CodeGenerationRunsTheBlockAndItsRule) {
    sim::Model m;
    build(m, 0, 0);
    int context = 0;
    m.generateCode("half", &context);
    std::vector<std::string> ids;
    for (const auto& msg : m.block("half").messages()) ids.push_back(msg.message.id);
    // The order matters: the block's own message comes before its rule's.
    EXPECT_EQ(ids, (std::vector<std::string>{"fixture::orvcg", "fixture::orvcgRule"}));
}
