// Propagation of dimensions and data types: forward, backward, defaults, and
// a contradiction in each proposal order.
#include <gtest/gtest.h>

#include "sim_test_util.h"

using namespace simtest;

namespace {

std::vector<int> dims(const sim::Block& b, bool input, int port) {
    return input ? b.input(port).dims : b.output(port).dims;
}

}  // namespace

// fxdims puts out its input twice, so a width of 4 becomes 8. Two steps use up the eight samples
// in frames of four, and each frame appears twice in a row at the sink.
TEST(Propagation, ForwardFromTheSourceThroughTheBlock) {
    sim::Model m;
    m.addSource("src", ramp(8, 4));
    m.addBlock("twice", "fxdims", params(0, 0));
    m.addSink("out");
    m.connect("src", 0, "twice", 0);
    m.connect("twice", 0, "out", 0);
    m.run(2);
    EXPECT_EQ(dims(m.block("twice"), false, 0), std::vector<int>{8});
    EXPECT_EQ(m.block("out").input(0).dataType, 0);
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8}));
}

// No source is connected, so a's width can only come from b. The first parameter of fxdims
// declares its input width, with 0 leaving it open: b's 6 fixes a's output, halving it gives a's
// input of 3, and doubling it gives 12 at the sink.
TEST(Propagation, BackFromAFixedDownstreamInput) {
    for (auto order : {sim::ProposalOrder::inputsFirst, sim::ProposalOrder::outputsFirst}) {
        sim::Model m;
        m.setProposalOrder(order);
        m.addBlock("a", "fxdims", params(0, 0));
        m.addBlock("b", "fxdims", params(6, 0));
        m.addSink("out");
        m.connect("a", 0, "b", 0);
        m.connect("b", 0, "out", 0);
        m.initialize();
        EXPECT_EQ(dims(m.block("a"), false, 0), std::vector<int>{6});
        EXPECT_EQ(dims(m.block("a"), true, 0), std::vector<int>{3});
        EXPECT_EQ(dims(m.block("out"), true, 0), std::vector<int>{12});
    }
}

// Nothing drives either block, so what stays open has to be closed by a default, with the same
// result in each order.
TEST(Propagation, DefaultsForOpenPorts) {
    for (auto order :
         {sim::ProposalOrder::inputsFirst, sim::ProposalOrder::outputsFirst, sim::ProposalOrder::defaultsFirst}) {
        SCOPED_TRACE(static_cast<int>(order));
        sim::Model m;
        m.setProposalOrder(order);
        m.addBlock("own", "fxdims", params(0, 0));  // its own defaults: width 3, single
        m.addBlock("host", "fxscale", params(2));   // the host's: 1 x 1, double as declared
        m.addSink("s1");
        m.addSink("s2");
        m.connect("own", 0, "s1", 0);
        m.connect("host", 0, "s2", 0);
        m.run(1);
        EXPECT_EQ(dims(m.block("own"), true, 0), std::vector<int>{3});
        // Twice the default input width of 3.
        EXPECT_EQ(dims(m.block("s1"), true, 0), std::vector<int>{6});
        EXPECT_EQ(m.block("s1").input(0).dataType, 1);
        EXPECT_EQ(dims(m.block("host"), true, 0), (std::vector<int>{1, 1}));
        EXPECT_EQ(m.block("s2").input(0).dataType, 0);
        // Frame, complexity and dimensions mode are left open too, and settle at 0.
        EXPECT_EQ(m.block("s1").input(0).frame, 0);
        EXPECT_EQ(m.block("s1").input(0).complexity, 0);
        EXPECT_EQ(m.block("s1").input(0).dimsMode, 0);
    }
}

// One order of proposals with the error expected from it. The callback is "propagation" where the
// host itself refuses, or else the name of the block's callback that reported the error.
struct ContradictionCase {
    sim::ProposalOrder order;
    int sourceWidth;
    int declaredInput;  // of the downstream block
    const char* id;
    const char* block;
    const char* callback;
};

// The chain is the same in each row: a source of 3 makes a's output 6, while b wants 7. Only the
// order decides which side meets the contradiction first, and so which block and callback the
// error names.
TEST(Propagation, ContradictionsAreRejectedAndReportedInEveryOrder) {
    const ContradictionCase cases[] = {
        // The proposal 3 -> 6 reaches b's fixed input of 7: the host refuses the connection.
        {sim::ProposalOrder::inputsFirst, 3, 7, "host:system:propagationRefused", "b", "propagation"},
        // b's input 7 is proposed back to a's output first: a's rule refuses an odd width.
        {sim::ProposalOrder::outputsFirst, 3, 7, "fixture::outWidthOdd", "a", "mdlSetOutputPortDimensionInfo"},
        // a's defaults wait for the proposals that reach it: as inputs first.
        {sim::ProposalOrder::defaultsFirst, 3, 7, "host:system:propagationRefused", "b", "propagation"},
    };
    for (const auto& c : cases) {
        sim::Model m;
        m.setProposalOrder(c.order);
        m.addSource("src", ramp(8, c.sourceWidth));
        m.addBlock("a", "fxdims", params(0, 0));
        m.addBlock("b", "fxdims", params(c.declaredInput, 0));
        m.connect("src", 0, "a", 0);
        m.connect("a", 0, "b", 0);
        try {
            m.initialize();
            // A non-fatal failure, so that the remaining orders are still tried.
            ADD_FAILURE() << "no error for order " << static_cast<int>(c.order);
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), c.id);
            EXPECT_EQ(e.block(), c.block);
            EXPECT_EQ(e.callback(), c.callback);
            EXPECT_FALSE(e.text().empty());
        }
    }
    // The same model without the contradiction settles in every order, also
    // with a source of another width than a's own default of 3.
    for (auto order :
         {sim::ProposalOrder::inputsFirst, sim::ProposalOrder::outputsFirst, sim::ProposalOrder::defaultsFirst})
        for (int width : {3, 4}) {
            // With width 4, a must put out 8 to match b's declared input. Had a taken its default
            // of 3 before the source's proposal arrived, it would put out 6 and the model would be
            // refused. b doubles again, to 16.
            sim::Model m;
            m.setProposalOrder(order);
            m.addSource("src", ramp(8, width));
            m.addBlock("a", "fxdims", params(0, 0));
            m.addBlock("b", "fxdims", params(2 * width, 0));
            m.connect("src", 0, "a", 0);
            m.connect("a", 0, "b", 0);
            EXPECT_NO_THROW(m.initialize());
            EXPECT_EQ(dims(m.block("b"), false, 0), std::vector<int>{4 * width});
        }
}

// The host passes the source's type on to a, whose own callback turns it down during
// initialization, so the error carries the fixture's id and that callback's name.
TEST(Propagation, DataTypeRulesRejectAnIntegerInput) {
    sim::Model m;
    auto config = ramp(4, 2);
    config.dataType = 2;  // int8
    m.addSource("src", config);
    m.addBlock("a", "fxdims", params(0, 0));
    m.connect("src", 0, "a", 0);
    try {
        m.initialize();
        FAIL();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "fixture::typeNotFloat");
        EXPECT_EQ(e.callback(), "mdlSetInputPortDataType");
    }
}

// The source's frame of 6 elements is laid out as 3 x 2. The sink keeps both dimensions, while its
// frame size counts elements.
TEST(Propagation, MatrixSourceReachesTheSink) {
    sim::Model m;
    auto config = ramp(6, 6);
    config.dims = {3, 2};
    m.addSource("src", config);
    m.addSink("out");
    m.connect("src", 0, "out", 0);
    m.run(1);
    EXPECT_EQ(m.block("out").input(0).dims, (std::vector<int>{3, 2}));
    EXPECT_EQ(m.block("out").sinkData().frameSizes, std::vector<int>{6});
    // 4 x 2 needs 8 elements but the frame has 6, so addSource refuses it at once, before any
    // connection. A fresh model rules out the name "src", already used in m, as the reason.
    config.dims = {4, 2};
    sim::Model bad;
    EXPECT_THROW(bad.addSource("src", config), sim::ModelError);
}
