// A model stopped after a named stage, inspected, and carried on.
#include <gtest/gtest.h>

#include "sim_test_util.h"

using namespace simtest;

TEST(Stages, StopAfterAllocationThenStartThenRun) {
    sim::Model m;
    m.addBlock("w", "fxwork", params(5));
    m.addSink("out");
    m.connect("w", 0, "out", 0);
    m.initializeThrough(sim::Stage::propagation);
    EXPECT_TRUE(m.reached(sim::Stage::propagation));
    EXPECT_FALSE(m.reached(sim::Stage::workWidths));
    EXPECT_EQ(m.block("w").output(0).dims, (std::vector<int>{1}));
    EXPECT_EQ(m.block("w").numDWorks(), 0);  // decided in mdlSetWorkWidths
    EXPECT_THROW(m.addSink("late"), sim::ModelError);

    m.initializeThrough(sim::Stage::allocation);
    ASSERT_EQ(m.block("w").numDWorks(), 2);
    EXPECT_EQ(m.block("w").dworkValues(0), (std::vector<double>{0, 0, 0}));  // zero-filled, not started
    EXPECT_FALSE(m.block("w").started());

    m.initializeThrough(sim::Stage::start);
    EXPECT_TRUE(m.block("w").started());
    EXPECT_EQ(m.block("w").dworkValues(0), (std::vector<double>{0, 0, 0}));  // before the initial conditions
    EXPECT_FALSE(m.initialized());
    m.initializeThrough(sim::Stage::allocation);  // already done: nothing
    m.step();                                     // the rest of the sequence, then the step
    EXPECT_TRUE(m.initialized());
    EXPECT_EQ(m.block("w").dworkValues(0)[0], 6);
}

TEST(Stages, AFailureInAStageStopsTheModel) {
    sim::Model m;
    m.addBlock("e", "fxerrors", params(2, 0));  // fails in mdlStart
    m.initializeThrough(sim::Stage::allocation);
    EXPECT_THROW(m.initializeThrough(sim::Stage::start), sim::BlockError);
    EXPECT_EQ(m.block("e").terminateCount(), 1);
    EXPECT_THROW(m.initialize(), sim::ModelError);
}
