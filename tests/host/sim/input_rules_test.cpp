// The host's rules on what reaches a block: more than two dimensions only for
// a block that opted in (fxvarsize does, fxdims does not), a variable size
// only on an input whose block takes a dimensions mode (fxvarsize registers
// the callback, fxdims does not). A refusal stops the model before any step.
#include <gtest/gtest.h>

#include "sim_test_util.h"

using namespace simtest;

namespace {

sim::SourceSpec shaped(std::vector<int> dims) {
    int n = 1;
    for (int d : dims) n *= d;
    sim::SourceSpec s = ramp(n, n);
    s.dims = std::move(dims);
    return s;
}

// Runs src -> block -> sink and returns the error of the refusal.
sim::BlockError refusal(const sim::SourceSpec& src, const char* deliverable, sim::ProposalOrder order) {
    sim::Model m;
    m.setProposalOrder(order);
    m.addSource("src", src);
    m.addBlock("blk", deliverable, params(0, 0));
    m.addSink("out");
    m.connect("src", 0, "blk", 0);
    m.connect("blk", 0, "out", 0);
    try {
        m.run(2);
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(m.stepCount(), 0);
        EXPECT_TRUE(m.block("out").sinkData().frameSizes.empty());
        return e;
    }
    ADD_FAILURE() << "no refusal";
    return sim::BlockError("", "", "", "");
}

const sim::ProposalOrder kOrders[] = {sim::ProposalOrder::inputsFirst, sim::ProposalOrder::outputsFirst,
                                      sim::ProposalOrder::defaultsFirst};

}  // namespace

TEST(InputRules, MoreThanTwoDimensionsAreRefusedForABlockThatDidNotOptIn) {
    const struct {
        std::vector<int> dims;
        const char* text;
    } cases[] = {{{4, 1, 2}, "[4x1x2]"}, {{1, 1, 4}, "[1x1x4]"}, {{2, 1, 1, 2}, "[2x1x1x2]"}};
    for (const auto& c : cases)
        for (auto order : kOrders) {
            const sim::BlockError e = refusal(shaped(c.dims), "fxdims", order);
            EXPECT_EQ(e.id(), "host:system:moreThan2DRefused");
            EXPECT_EQ(e.block(), "blk");
            EXPECT_EQ(e.callback(), "propagation");
            EXPECT_NE(e.text().find("input 0 (\"blk:0\") of block 'blk'"), std::string::npos) << e.text();
            EXPECT_NE(e.text().find(c.text), std::string::npos) << e.text();
            EXPECT_EQ(e.args(), (std::vector<std::string>{"input", "0", c.text}));
        }
}

TEST(InputRules, AnOutputIsNotGivenMoreThanTwoDimensionsByItsDestination) {
    sim::Model m;
    m.setProposalOrder(sim::ProposalOrder::outputsFirst);
    m.addSource("src", ramp(4, 4));
    m.addBlock("blk", "fxdims", params(0, 0));
    sim::SinkSpec typed;
    typed.dims = {2, 2, 2};
    m.addSink("out", typed);
    m.connect("src", 0, "blk", 0);
    m.connect("blk", 0, "out", 0);
    try {
        m.initialize();
        ADD_FAILURE();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:moreThan2DRefused");
        EXPECT_EQ(e.args(), (std::vector<std::string>{"output", "0", "[2x2x2]"}));
    }
}

TEST(InputRules, ABlockThatOptedInAndTheHostsOwnBlocksTakeMoreThanTwoDimensions) {
    for (auto order : kOrders) {
        sim::Model m;
        m.setProposalOrder(order);
        m.addSource("src", shaped({2, 1, 3}));
        m.addBlock("half", "fxvarsize", params(0, 0));
        m.addSink("out");
        m.addSink("raw");
        m.connect("src", 0, "half", 0);
        m.connect("src", 0, "raw", 0);
        m.connect("half", 0, "out", 0);
        m.run(1);
        EXPECT_EQ(m.block("half").input(0).dims, (std::vector<int>{2, 1, 3}));
        EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 3, 5}));
        EXPECT_EQ(m.block("raw").input(0).dims, (std::vector<int>{2, 1, 3}));
    }
}

TEST(InputRules, VariableSizeIsRefusedOnAnInputWithoutADimensionsMode) {
    sim::SourceSpec src = ramp(8, 3);  // fxdims' own default width is 3
    src.dims = {3};
    src.variableFrameSizes = {3, 1, 0};
    for (auto order : kOrders) {
        const sim::BlockError e = refusal(src, "fxdims", order);
        EXPECT_EQ(e.id(), "host:system:varSizeRefused");
        EXPECT_EQ(e.block(), "blk");
        EXPECT_NE(e.text().find("input 0 (\"blk:0\") of block 'blk'"), std::string::npos) << e.text();
        EXPECT_NE(e.text().find("variable-size"), std::string::npos) << e.text();
        EXPECT_EQ(e.args(), std::vector<std::string>{"0"});
    }
    // The block with a dimensions-mode callback takes the same signal.
    sim::Model m;
    m.addSource("src", src);
    m.addBlock("half", "fxvarsize", params(0, 0));
    m.addSink("out");
    m.connect("src", 0, "half", 0);
    m.connect("half", 0, "out", 0);
    m.run(3);
    EXPECT_EQ(m.block("out").sinkData().frameSizes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 3, 4}));
}

// The host's rule speaks first, in every order, before the block's own
// callbacks and before any other contradiction: the typed sink's width 5 is
// odd, which fxdims refuses when it is proposed back to its output, and
// which contradicts the output [6] its defaults make of their input [3].
// That connection comes first in the model.
TEST(InputRules, TheHostsRuleSpeaksBeforeTheBlockInEveryOrder) {
    sim::SourceSpec varying = ramp(8, 3);
    varying.dims = {3};
    varying.variableFrameSizes = {3, 1};
    const struct {
        sim::SourceSpec src;
        const char* id;
        std::vector<std::string> args;
    } cases[] = {{shaped({4, 1, 2}), "host:system:moreThan2DRefused", {"input", "0", "[4x1x2]"}},
                 {varying, "host:system:varSizeRefused", {"0"}}};
    for (const auto& c : cases)
        for (auto order : kOrders) {
            sim::Model m;
            m.setProposalOrder(order);
            m.addSource("src", c.src);
            m.addBlock("blk", "fxdims", params(0, 0));
            sim::SinkSpec typed;
            typed.dims = {5};
            m.addSink("out", typed);
            m.connect("blk", 0, "out", 0);
            m.connect("src", 0, "blk", 0);
            try {
                m.initialize();
                ADD_FAILURE() << c.id << ", order " << static_cast<int>(order) << ": no refusal";
            } catch (const sim::BlockError& e) {
                EXPECT_EQ(e.id(), c.id) << "order " << static_cast<int>(order) << ": " << e.what();
                EXPECT_EQ(e.block(), "blk") << e.what();
                EXPECT_EQ(e.args(), c.args) << e.what();
            }
        }
}
