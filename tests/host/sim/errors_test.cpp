// Errors and warnings recorded in order; a pending error stops the run as a
// BlockError; stop requests; mdlTerminate exactly once, after failures too.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "callbackbridge/bs.h"
#include "sim_test_util.h"

using namespace simtest;
using sysobj::host::Severity;

TEST(Errors, RecordedInOrderAndTheFirstStops) {
    sim::Model m;
    sim::Block& b = m.addBlock("e", "fxerrors", params(1, 0));
    try {
        m.initialize();
        FAIL();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.block(), "e");
        EXPECT_EQ(e.callback(), "mdlCheckParameters");
        EXPECT_EQ(e.id(), "fixture::e1");
        EXPECT_EQ(e.args(), std::vector<std::string>{"first"});
    }
    // One refusal, one record: the fixture's second error (e2) is not recorded.
    const auto& msgs = b.messages();
    ASSERT_EQ(msgs.size(), 3u);
    const char* ids[] = {"fixture::w1", "fixture::e1", "fixture::w2"};
    const Severity sev[] = {Severity::warning, Severity::error, Severity::warning};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(msgs[i].message.id, ids[i]);
        EXPECT_EQ(msgs[i].severity, sev[i]);
        EXPECT_EQ(msgs[i].callback, "mdlCheckParameters");
    }
    EXPECT_STREQ(sysobj::bsGetErrorStatus(b.record()), "fixture::e1");
    EXPECT_EQ(m.messages().size(), 3u);
    EXPECT_EQ(b.terminateCount(), 0);  // never started
    EXPECT_THROW(m.step(), sim::ModelError);
}

TEST(Errors, FailureAfterStartTerminatesOnce) {
    {
        sim::Model m;
        sim::Block& b = m.addBlock("e", "fxerrors", params(2, 0));
        EXPECT_THROW(m.initialize(), sim::BlockError);
        EXPECT_EQ(b.terminateCount(), 1);  // frees the user data mdlStart made
        m.terminate();
        EXPECT_EQ(b.terminateCount(), 1);
        EXPECT_EQ(b.messages().back().message.id, "fixture::terminated");
    }
    sim::Model m;
    sim::Block& b = m.addBlock("e", "fxerrors", params(3, 2));
    try {
        m.run(10);
        FAIL();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "fixture::outputsFailed");
        EXPECT_EQ(e.callback(), "mdlOutputs");
        EXPECT_EQ(e.args(), std::vector<std::string>{"2"});
    }
    EXPECT_EQ(m.stepCount(), 2);
    EXPECT_EQ(b.terminateCount(), 1);
    EXPECT_THROW(m.step(), sim::ModelError);
    m.terminate();
    EXPECT_EQ(b.terminateCount(), 1);
}

TEST(Errors, AnEscapingExceptionBecomesAHostError) {
    sim::Model m;
    m.addBlock("e", "fxerrors", params(5, 1));
    try {
        m.run(3);
        FAIL();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:callbackThrew");
        EXPECT_EQ(e.callback(), "mdlOutputs");
    }
}

// A host service that runs out of memory during a block's callback: the run
// ends as out of memory, and what the block said after the shortfall (its
// own account of the failure) is forgotten, in its messages and the model's
// log alike; what was said before stays.
TEST(Errors, MemoryThatRanOutInAHostServiceEndsTheCallbackAsMemory) {
    struct Row {
        int at;  // -1: in mdlStart, else the step of mdlOutputs
        const char* callback;
        std::int64_t stepsDone;
    };
    // The host's warning that the block's output goes nowhere, then the
    // block's own before the shortfall.
    const std::vector<std::string> said = {"host:system:outputUnread", "fixture::beforeShortfall"};
    for (const Row& r : {Row{-1, "mdlStart", 0}, Row{2, "mdlOutputs", 2}}) {
        SCOPED_TRACE(r.callback);
        sim::Model m;
        sim::Block& b = m.addBlock("e", "fxerrors", params(8, r.at));
        EXPECT_THROW(m.run(5), std::bad_alloc);
        EXPECT_EQ(m.stepCount(), r.stepsDone);
        std::vector<std::string> ids, logged;
        for (const auto& message : b.messages()) ids.push_back(message.message.id);
        for (const auto& message : m.messages()) logged.push_back(message.message.id);
        EXPECT_EQ(ids, said);
        EXPECT_EQ(logged, said);
        ASSERT_FALSE(b.messages().empty());
        EXPECT_EQ(b.messages().back().callback, r.callback);
        EXPECT_EQ(sysobj::bsGetErrorStatus(b.record()), nullptr);
        EXPECT_TRUE(m.errors().empty());
    }
}

// A generator that meets a fixed-point value wider than generated code
// holds, without reporting it itself, is refused with that reason; any other
// exception stays a generator that threw.
TEST(Errors, AGeneratorBeyondTheWidestIntermediateIsRefusedWithItsReason) {
    struct Row {
        int mode;
        std::string id;
        std::vector<std::string> args;
    };
    const Row rows[] = {
        {6, "host:system:fixptCodeTooWide", {"329"}},
        {7, "host:system:callbackThrew", {"mdlORVCG"}},
    };
    for (const Row& r : rows) {
        sim::Model m;
        m.addBlock("e", "fxerrors", params(r.mode, 329));
        try {
            m.generateCode("e", nullptr);
            ADD_FAILURE() << "generated";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), r.id);
            EXPECT_EQ(e.args(), r.args);
            EXPECT_EQ(e.callback(), "mdlORVCG");
            if (r.mode == 6) {
                EXPECT_NE(e.text().find("need 329 bits"), std::string::npos) << e.text();
            }
        }
    }
}

TEST(Errors, ParameterCountMismatchIsTheHostsError) {
    sim::Model m;
    m.addBlock("e", "fxerrors", params(0));
    try {
        m.initialize();
        FAIL();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:paramCountMismatch");
        EXPECT_EQ(e.callback(), "mdlInitializeSizes");
    }
}

TEST(StopRequest, EndsTheRunAfterTheStep) {
    sim::Model m;
    sim::Block& b = m.addBlock("e", "fxerrors", params(4, 2));
    m.addSink("out");
    m.connect("e", 0, "out", 0);
    EXPECT_EQ(m.run(10), 3);
    EXPECT_TRUE(m.stopRequested());
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{0, 1, 2}));  // the stopping step completes
    EXPECT_FALSE(m.step());
    EXPECT_EQ(m.stepCount(), 3);
    m.terminate();
    m.terminate();
    EXPECT_EQ(b.terminateCount(), 1);
}

TEST(Errors, AConnectionToAMissingPortIsAModelError) {
    sim::Model m;
    m.addBlock("g", "fxscale", params(1));
    m.addSink("out");
    m.connect("g", 0, "out", 3);
    EXPECT_THROW(m.initialize(), sim::ModelError);
    EXPECT_THROW(m.initialize(), sim::ModelError);  // never registered twice
    EXPECT_THROW(m.connect("g", 0, "nobody", 0), sim::ModelError);
}

// An algebraic loop is named: its blocks in signal order, then each of its
// connections with both ends (the model-file form "a:0" among them), and
// none of the connections off the loop.
TEST(Errors, AnAlgebraicLoopIsNamedByItsBlocksAndConnections) {
    const struct {
        std::vector<std::pair<std::string, std::string>> wires;  // fxscale blocks, in the order added
        std::string blocks;
        std::vector<std::string> onLoop, offLoop;
    } cases[] = {
        {{{"g", "g"}, {"g", "out"}}, "'g' -> 'g'", {"\"g:0\" -> \"g:0\""}, {"\"out:0\""}},
        {{{"a", "b"}, {"b", "a"}, {"b", "out"}}, "'a' -> 'b' -> 'a'", {"\"a:0\" -> \"b:0\"", "\"b:0\" -> \"a:0\""}, {"\"out:0\""}},
        // The first block the walk meets is off the loop, downstream of it.
        {{{"c", "out"}, {"b", "c"}, {"a", "b"}, {"b", "a"}}, "'b' -> 'a' -> 'b'",
         {"\"a:0\" -> \"b:0\"", "\"b:0\" -> \"a:0\""}, {"\"c:0\"", "\"out:0\""}},
    };
    for (const auto& c : cases) {
        sim::Model m;
        for (const auto& [from, to] : c.wires)
            for (const std::string& name : {from, to})
                if (!m.hasBlock(name)) {
                    if (name == "out") m.addSink(name);
                    else m.addBlock(name, "fxscale", params(2));
                }
        for (const auto& [from, to] : c.wires) m.connect(from, 0, to, 0);
        try {
            m.initialize();
            ADD_FAILURE() << c.blocks;
        } catch (const sim::ModelError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("the model has an algebraic loop " + c.blocks + ", through connection ", 0), 0u) << text;
            for (const std::string& s : c.onLoop) EXPECT_NE(text.find(s), std::string::npos) << text;
            for (const std::string& s : c.offLoop) EXPECT_EQ(text.find(s), std::string::npos) << text;
            EXPECT_NE(text.find("direct feedthrough"), std::string::npos) << text;
        }
    }
}
