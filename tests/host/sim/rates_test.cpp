// Triggered, constant and continuous source rates: what the driven blocks
// are proposed, and on which steps they run.
#include <gtest/gtest.h>

#include <cmath>

#include "callbackbridge/bs.h"
#include "sim_test_util.h"

using namespace simtest;

namespace {

std::vector<std::vector<std::string>> proposals(const sim::Block& b) {
    std::vector<std::vector<std::string>> out;
    for (const auto& m : b.messages())
        if (m.message.id == "fixture::proposed") out.push_back(m.message.args);
    return out;
}

}  // namespace

TEST(Rates, TriggeredSourceFiresItsBlocksOnItsStepsOnly) {
    for (int solverMode : {1, 2}) {
        sim::Model m;
        m.settings().solverMode = solverMode;
        sim::SourceSpec trig = ramp(4, 1);
        trig.triggered = true;
        trig.triggerSteps = {1, 4, 5};
        m.addSource("trig", trig);
        m.addBlock("t", "fxtrigger", params(0));
        m.addBlock("g", "fxscale", params(10));  // inherits the triggered rate through t
        m.addSink("out");
        m.addSource("clock", ramp(10, 1));       // a discrete rate beside it
        m.addSink("clockOut");
        m.connect("trig", 0, "t", 0);
        m.connect("t", 0, "g", 0);
        m.connect("g", 0, "out", 0);
        m.connect("clock", 0, "clockOut", 0);
        m.initialize();
        // the triggered rate is proposed, with the block marked triggered first
        EXPECT_EQ(proposals(m.block("t")), (std::vector<std::vector<std::string>>{{"-1.000000", "-1.000000", "1"}}));
        EXPECT_TRUE(sysobj::bsGetPortBasedSampleTimeBlockIsTriggered(m.block("t").record()));
        EXPECT_TRUE(sysobj::bsSampleAndOffsetAreTriggeredOrAsync(sysobj::bsGetSampleTime(m.block("g").record(), 0),
                                                                  sysobj::bsGetOffsetTime(m.block("g").record(), 0)));
        m.run(7);
        const sim::SinkData& d = m.block("out").sinkData();
        EXPECT_EQ(d.hitSteps, (std::vector<std::int64_t>{1, 4, 5})) << "solver mode " << solverMode;
        EXPECT_EQ(d.re, (std::vector<double>{10, 20, 30}));
        EXPECT_EQ(m.block("t").dworkValues(0), (std::vector<double>{3}));
        EXPECT_EQ(m.block("clockOut").sinkData().hitSteps.size(), 7u);
    }
}

TEST(Rates, ConstantRateRunsItsBlocksOnceAndHoldsTheOutput) {
    sim::Model m;
    sim::SourceSpec c;
    c.re = {3, 4};
    c.frameSize = 2;
    c.period = INFINITY;
    m.addSource("k", c);
    m.addBlock("g", "fxscale", params(2));
    m.addBlock("t", "fxtrigger", params(0));
    m.addSink("out");
    m.addSource("clock", ramp(10, 1, 0.5));
    m.addSink("clockOut");
    m.connect("k", 0, "g", 0);
    m.connect("g", 0, "t", 0);
    m.connect("t", 0, "out", 0);
    m.connect("clock", 0, "clockOut", 0);
    m.run(4);
    EXPECT_TRUE(std::isinf(sysobj::bsGetSampleTime(m.block("g").record(), 0)));
    EXPECT_EQ(proposals(m.block("t")), (std::vector<std::vector<std::string>>{{"inf", "0.000000", "0"}}));
    EXPECT_EQ(m.baseStep(), 0.5);                             // constants take no part in the base step
    EXPECT_EQ(m.taskPeriods(), (std::vector<double>{0.5}));
    EXPECT_EQ(m.block("t").dworkValues(0), (std::vector<double>{1}));  // one call, at step 0
    EXPECT_EQ(m.block("out").sinkData().hitSteps, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(m.block("t").outputValues(0), (std::vector<double>{6, 8}));  // held
}

TEST(Rates, ContinuousSourceRunsEveryBaseStep) {
    sim::Model m;
    m.addSource("c", ramp(6, 1, 0.0));
    m.addBlock("t", "fxtrigger", params(0));
    m.addSink("out");
    m.connect("c", 0, "t", 0);
    m.connect("t", 0, "out", 0);
    m.run(4);
    EXPECT_EQ(proposals(m.block("t")), (std::vector<std::vector<std::string>>{{"0.000000", "0.000000", "0"}}));
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(sysobj::bsGetSampleTime(m.block("out").record(), 0), 0.0);
}

TEST(Rates, BadSourceRatesAreModelErrors) {
    sim::Model m;
    for (double period : {-1.0, double(NAN), -double(INFINITY)}) {
        sim::SourceSpec s = ramp(2, 1, period);
        EXPECT_THROW(m.addSource("s", s), sim::ModelError) << period;
    }
    sim::SourceSpec s = ramp(2, 1);
    s.triggered = true;
    s.triggerSteps = {3, 2};
    EXPECT_THROW(m.addSource("s", s), sim::ModelError);
    s.triggerSteps = {-1};
    EXPECT_THROW(m.addSource("s", s), sim::ModelError);
}

// The longest source period is 10^12: it runs beside the default rate of 1
// (one hit, at step 0, in a short run); a longer one is refused, naming the
// limit and the value.
TEST(Rates, TheLongestSourcePeriodIsTenToTheTwelfth) {
    sim::Model m;
    m.addSource("slow", ramp(2, 1, sim::kMaxSourcePeriod));
    m.addSource("fast", ramp(3, 1));
    m.addSink("slowOut");
    m.addSink("fastOut");
    m.connect("slow", 0, "slowOut", 0);
    m.connect("fast", 0, "fastOut", 0);
    m.run(3);
    EXPECT_EQ(m.baseStep(), 1.0);
    EXPECT_EQ(m.block("slowOut").sinkData().re, (std::vector<double>{1}));
    EXPECT_EQ(m.block("fastOut").sinkData().re, (std::vector<double>{1, 2, 3}));
    const struct {
        double period;
        const char* value;
    } refused[] = {{std::nextafter(1e12, double(INFINITY)), "not 1000000000000.0001"}, {1e14, "not 100000000000000"}};
    for (const auto& c : refused) {
        sim::Model bad;
        try {
            bad.addSource("s", ramp(2, 1, c.period));
            ADD_FAILURE() << c.value;
        } catch (const sim::ModelError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("positive up to 10^12"), std::string::npos) << text;
            EXPECT_NE(text.find(c.value), std::string::npos) << text;
        }
    }
}
