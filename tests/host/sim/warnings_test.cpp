// The host's warnings about a model: unconnected ports, sources that pad a
// frame or run out, a sample-based signal reaching a block that asked for
// frame-upgrade warnings. Each names the block and the port.
#include <gtest/gtest.h>

#include "sim_test_util.h"

using namespace simtest;

namespace {

// Checks the warnings a model records: which ones come, in what order and with what text, and that
// a source which runs short warns once in a run. Each test builds a small model, initializes or
// runs it, then reads the record through hostWarnings, which flattens it into Seen entries.
struct Seen {
    std::string block, id, text;
    std::vector<std::string> args;
};

// Keeps only the ids that start with "host:system:", in the order recorded, so a warning under
// another prefix does not upset the counts and indexes the tests rely on.
std::vector<Seen> hostWarnings(const sim::Model& m) {
    std::vector<Seen> out;
    for (const auto& w : m.warnings())
        if (w.message.id.rfind("host:system:", 0) == 0) out.push_back({w.block, w.message.id, w.message.text, w.message.args});
    return out;
}

}  // namespace

TEST(Warnings, UnconnectedPortsNameBlockAndPort) {
    sim::Model m;
    m.addBlock("g", "fxscale", params(2));  // input and output open
    m.addSource("src", ramp(2, 1));
    m.addSink("out");                        // input open
    m.initialize();
    const auto w = hostWarnings(m);
    // Asserted rather than expected, because the lines below index all four entries. They follow
    // the order in which the blocks were added, and for "g" the output comes before the input.
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].id, "host:system:outputUnread");
    EXPECT_EQ(w[0].block, "g");
    EXPECT_EQ(w[0].text, "Block 'g', output 0 (\"g:0\"): nothing reads this output (connect it to a sink to see it).");
    EXPECT_EQ(w[1].id, "host:system:inputUndriven");
    EXPECT_EQ(w[1].text, "Block 'g', input 0 (\"g:0\"): nothing drives this input; it reads zeros.");
    EXPECT_EQ(w[1].args, (std::vector<std::string>{"g", "0"}));
    EXPECT_EQ(w[2].block, "src");
    EXPECT_EQ(w[3].block, "out");
    m.step();
    EXPECT_EQ(m.block("g").outputValues(0), (std::vector<double>{0}));  // the host's zero
}

TEST(Warnings, SourcePaddingAndRunningOutOnce) {
    struct Case {
        int values, frame;
        bool cyclic;
        std::vector<std::string> ids;
        std::vector<double> samples;
    };
    // Each row covers eight samples. Five values in frames of 2 leave frame 3 half filled, which
    // is padding; four values end on a frame boundary, which is running out. In both rows frame 4
    // is all zeros yet adds no second warning. Eight values end exactly with the run, so nothing
    // is reported.
    const Case cases[] = {
        {5, 2, false, {"host:system:sourcePadded"}, {1, 2, 3, 4, 5, 0, 0, 0}},
        {4, 2, false, {"host:system:sourceExhausted"}, {1, 2, 3, 4, 0, 0, 0, 0}},
        {3, 4, false, {"host:system:sourcePadded"}, {1, 2, 3, 0, 0, 0, 0, 0}},
        {3, 2, true, {}, {1, 2, 3, 1, 2, 3, 1, 2}},
        {8, 2, false, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        sim::Model m;
        sim::SourceSpec s = ramp(c.values, c.frame);
        s.cyclic = c.cyclic;
        m.addSource("src", s);
        m.addSink("out");
        m.connect("src", 0, "out", 0);
        // Four steps for frames of 2, two steps for frames of 4.
        m.run(8 / c.frame);
        std::vector<std::string> ids;
        for (const auto& w : hostWarnings(m)) ids.push_back(w.id);
        EXPECT_EQ(ids, c.ids) << c.values << " values, frame " << c.frame;
        EXPECT_EQ(m.block("out").sinkData().re, c.samples);
    }
    sim::Model m;
    m.addSource("src", ramp(5, 2));
    m.addSink("out");
    m.connect("src", 0, "out", 0);
    // Frame 3 is the first to fall short: two frames used 1 to 4, and only the 5 is left.
    m.run(3);
    EXPECT_EQ(hostWarnings(m).at(0).text,
              "Source 'src', output 0 (\"src:0\"): frame 3 needs 2 values but only 1 of its 5 remain; the frame is padded with zeros.");
    sim::Model e;
    e.addSource("src", ramp(4, 2));
    e.addSink("out");
    e.connect("src", 0, "out", 0);
    e.run(3);
    EXPECT_EQ(hostWarnings(e).at(0).text,
              "Source 'src', output 0 (\"src:0\"): its 4 values ran out before frame 3; it sends zeros from there on (set cyclic "
              "to repeat them).");
}

TEST(Warnings, FrameUpgradeWhenASampleBasedSignalArrives) {
    for (bool frameBased : {false, true}) {
        for (int asks : {0, 1}) {
            sim::Model m;
            sim::SourceSpec s = ramp(4, 2);
            s.frameBased = frameBased;
            m.addSource("src", s);
            m.addBlock("t", "fxtrigger", params(asks));
            m.addSink("out");
            m.connect("src", 0, "t", 0);
            m.connect("t", 0, "out", 0);
            // Initializing is enough for this warning; no step is run.
            m.initialize();
            // Of the four combinations only one warns: the block asks for it and the source is
            // sample-based.
            const bool expected = asks == 1 && !frameBased;
            EXPECT_EQ(m.block("t").record()->warnForFrameUpgrade, expected);
            const auto w = hostWarnings(m);
            ASSERT_EQ(w.size(), expected ? 1u : 0u);
            if (expected) {
                EXPECT_EQ(w[0].id, "host:system:frameUpgrade");
                EXPECT_EQ(w[0].block, "t");
                EXPECT_NE(w[0].text.find("Block 't', input 0 (\"t:0\"): the sample-based signal from block 'src'"),
                          std::string::npos);
            }
        }
    }
}
