// A port-based multirate block (output twice as slow as its input) in
// single-tasking and multitasking: its calls, task ids and sample hits.
#include <gtest/gtest.h>

#include <string>

#include "sim_test_util.h"

using namespace simtest;

namespace {

struct Call {
    int tid, inHit, outHit;
    bool operator==(const Call&) const = default;
};

std::vector<Call> calls(const sim::Block& b) {
    std::vector<Call> v;
    for (const auto& m : b.messages())
        if (m.message.id == "fixture::hit")
            v.push_back({std::stoi(m.message.args[0]), std::stoi(m.message.args[1]), std::stoi(m.message.args[2])});
    return v;
}

void build(sim::Model& m, int solverMode) {
    m.settings().solverMode = solverMode;
    m.addSource("src", ramp(8, 1));
    m.addBlock("rate", "fxmultirate", params(2));
    m.addSink("out");
    m.connect("src", 0, "rate", 0);
    m.connect("rate", 0, "out", 0);
}

}  // namespace

TEST(Multirate, SampleTimesTaskIdsAndBaseStep) {
    sim::Model m;
    build(m, 0);
    m.initialize();
    EXPECT_EQ(m.baseStep(), 1.0);
    EXPECT_EQ(m.taskPeriods(), (std::vector<double>{1.0, 2.0}));
    const auto& rates = m.block("rate").messages().front();
    ASSERT_EQ(rates.message.id, "fixture::rates");
    // two block sample times; input index 0 (fastest), output index 1; tasks 0 and 1
    EXPECT_EQ(rates.message.args, (std::vector<std::string>{"2", "0", "1", "0", "1"}));
    EXPECT_EQ(m.block("out").input(0).period, 2.0);
}

TEST(Multirate, SingleTaskingCallsOncePerStepWithHitsPerRate) {
    for (int mode : {0, 1}) {
        sim::Model m;
        build(m, mode);
        m.run(4);
        const std::vector<Call> expected = {{0, 1, 1}, {0, 1, 0}, {0, 1, 1}, {0, 1, 0}};
        EXPECT_EQ(calls(m.block("rate")), expected);
        // the output is written before the input is added in a shared step
        EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{0, 3}));
        EXPECT_EQ(m.block("out").sinkData().hitSteps, (std::vector<std::int64_t>{0, 2}));
    }
}

TEST(Multirate, MultitaskingCallsOncePerTaskFastestFirst) {
    sim::Model m;
    build(m, 2);
    m.run(5);
    const std::vector<Call> expected = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 0},
                                        {1, 0, 1}, {0, 1, 0}, {0, 1, 0}, {1, 0, 1}};
    EXPECT_EQ(calls(m.block("rate")), expected);
    // the fast task adds the input before the slow task writes the output
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 5, 9}));
    EXPECT_EQ(m.block("out").sinkData().hitSteps, (std::vector<std::int64_t>{0, 2, 4}));
}

TEST(Multirate, RunUntilCountsStepsOfTheBaseRate) {
    sim::Model m;
    m.addSource("src", ramp(8, 1, 0.25));
    m.addSink("out");
    m.connect("src", 0, "out", 0);
    EXPECT_EQ(m.runUntil(1.0), 5);
    EXPECT_EQ(m.baseStep(), 0.25);
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 2, 3, 4, 5}));
}
