// Triggered, constant and continuous source rates: what the driven blocks
// are proposed, and on which steps they run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>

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

// The host reads sample times and offsets to 12 significant digits: the
// base step is their greatest common step, found exactly, and each rate is
// a whole number of base steps. Times that agree to 12 digits are one rate
// (one task); a rate a block derives by a division is a fraction (a third,
// not 0.333333333333).
TEST(Rates, TheBaseStepIsTheExactCommonStepOfTheSampleTimes) {
    const struct {
        double a, offsetA, b;
        double base;
        std::int64_t stepsA, offsetStepsA, stepsB;
        std::size_t tasks;
    } rows[] = {
        {1, 0, 1e-8, 1e-8, 100000000, 0, 1, 2},
        {1, 0, 70e-6, 1e-5, 100000, 0, 7, 2},
        {1, 0, 1.5e-6, 5e-7, 2000000, 0, 3, 2},
        {1, 0, 0.123e-3, 1e-6, 1000000, 0, 123, 2},
        {1, 0, 0.3e-6, 1e-7, 10000000, 0, 3, 2},
        {1, 0, 1e-9, 1e-9, 1000000000, 0, 1, 2},
        {1, 0, 1.0001, 1e-4, 10000, 0, 10001, 2},
        {1, 0, 1.000000000001, 1, 1, 0, 1, 1},
        {0.25, 0, 0.1, 0.05, 5, 0, 2, 2},
        {1, 0.3, 0.5, 0.1, 10, 3, 5, 2},
        {1, 0, 1.0 / 3, 1.0 / 3, 3, 0, 1, 2},
        {1e-3, 0, 1e-3 / 7, 1.0 / 7000, 7, 0, 1, 2},
        {1e12, 0, 1, 1, 1000000000000, 0, 1, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + " offset " + std::to_string(r.offsetA) + " beside " + std::to_string(r.b));
        sim::Model m;
        sim::SourceSpec a = ramp(2, 1, r.a);
        a.offset = r.offsetA;
        m.addSource("a", a);
        m.addSource("b", ramp(2, 1, r.b));
        m.initialize();
        EXPECT_EQ(m.baseStep(), r.base);
        EXPECT_EQ(m.taskPeriods().size(), r.tasks);
        const auto& rateA = m.block("a").record()->rates.at(0);
        EXPECT_EQ(rateA.periodSteps, r.stepsA);
        EXPECT_EQ(rateA.offsetSteps, r.offsetStepsA);
        EXPECT_EQ(m.block("b").record()->rates.at(0).periodSteps, r.stepsB);
    }
}

// A stop time counts the steps of that base step, up to and including it,
// read as sample times are: 12 digits of a fraction are that fraction, so a
// stop time on a step runs that step.
TEST(Rates, AStopTimeRunsEveryStepOfTheExactBaseStep) {
    const struct {
        double a, b;  // sample times (b = 0: none)
        double stop;
        std::int64_t steps;
        std::vector<std::int64_t> hitsA, hitsB;
    } rows[] = {
        {1, 1.0001, 2.0, 20001, {0, 10000, 20000}, {0, 10001}},
        {1.33333333333, 0, 1.33333333333, 2, {0, 1}, {}},                    // 4/3, twice
        {0.333333333333, 0, 1.33333333333, 5, {0, 1, 2, 3, 4}, {}},          // 1/3 up to 4/3
        {1.31111111111, 0.25, 10.3333333333, 1861, {0, 236, 472, 708, 944, 1180, 1416, 1652},
         {0, 45, 90, 135, 180, 225, 270, 315}},  // 59/45 and 1/4 up to 31/3, steps of 1/180
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + " and " + std::to_string(r.b) + " up to " + std::to_string(r.stop));
        sim::Model m;
        m.addSource("a", ramp(8, 1, r.a));
        m.addSink("aOut");
        m.connect("a", 0, "aOut", 0);
        if (r.b > 0) {
            m.addSource("b", ramp(8, 1, r.b));
            m.addSink("bOut");
            m.connect("b", 0, "bOut", 0);
        }
        EXPECT_EQ(m.runUntil(r.stop), r.steps);
        EXPECT_EQ(m.block("aOut").sinkData().hitSteps, r.hitsA);
        if (r.b > 0) {
            const auto& hits = m.block("bOut").sinkData().hitSteps;
            EXPECT_EQ(std::vector<std::int64_t>(hits.begin(), hits.begin() + std::min<std::size_t>(hits.size(), 8)),
                      r.hitsB);
        }
    }
    // 0 runs step 0 alone; a time the host does not read is refused by name
    sim::Model m;
    m.addSource("a", ramp(1, 1));
    EXPECT_EQ(m.stepsThrough(0.0), 1);
    for (const double stop : {1e-30, 1e24}) {
        try {
            m.stepsThrough(stop);
            ADD_FAILURE() << stop;
        } catch (const sim::ModelError& e) {
            EXPECT_EQ(std::string(e.what()).find("a stop time must be 0 or a time from 1e-24 up to 1e+24, as the host "
                                                 "reads sample times, not "),
                      0u)
                << e.what();
        }
    }
}

// Random sample times p/q, written to 12 digits as a model file writes
// them, and a stop time k base steps long written so too: the run ends
// with step k (the base step worked out here on the fractions).
TEST(Rates, AStopTimeOnAStepKeepsThatStep) {
    std::uint64_t seed = 130;
    auto next = [&seed](std::uint64_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::int64_t>((seed >> 33) % n);
    };
    auto written = [](double t) {
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", t);
        return std::strtod(text, nullptr);
    };
    for (int trial = 0; trial < 300; ++trial) {
        const std::int64_t p1 = 1 + next(200), q1 = 1 + next(60), p2 = 1 + next(200), q2 = 1 + next(60);
        // the base step gcd(p1/q1, p2/q2) = gcd(p1 q2, p2 q1) / (q1 q2)
        const std::int64_t num = std::gcd(p1 * q2, p2 * q1), den = q1 * q2;
        const std::int64_t k = 1 + next(5000);
        const double stop = written(static_cast<double>(k * num) / static_cast<double>(den));
        sim::Model m;
        m.addSource("a", ramp(1, 1, written(static_cast<double>(p1) / static_cast<double>(q1))));
        m.addSource("b", ramp(1, 1, written(static_cast<double>(p2) / static_cast<double>(q2))));
        EXPECT_EQ(m.stepsThrough(stop), k + 1) << p1 << "/" << q1 << " and " << p2 << "/" << q2 << ", " << k
                                               << " steps of " << num << "/" << den << ": stop time " << stop;
    }
}

// Sample times whose greatest common step divides one of them into more
// than 10^12 steps are refused before the first step, naming both; a time
// beyond what the host can hold exactly, naming it.
TEST(Rates, SampleTimesWithoutACommonStepWithinTheLimitAreRefused) {
    const std::string pair = "The sample time 1000000000000 of block 'a' and the sample time ";
    const struct {
        double a, b;
        const char* block;
        std::vector<std::string> parts;
    } rows[] = {
        {1e12, 1e-9, "a", {pair + "1e-09 of block 'b' have no common step within the host's limit", "into 1e+21 steps"}},
        {1e12, 0.5, "a", {pair + "0.5 of block 'b'", "divides 1000000000000 into 2000000000000 steps"}},
        {1e12, 1.0 / 3, "a", {pair, "into 3000000000000 steps"}},
        {1, 1e-25, "b", {"The sample time 1e-25 of block 'b' lies outside the times the host can step"}},
    };
    for (const auto& r : rows) {
        sim::Model m;
        m.addSource("a", ramp(2, 1, r.a));
        m.addSource("b", ramp(2, 1, r.b));
        try {
            m.initialize();
            ADD_FAILURE() << r.parts[0];
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "host:system:noCommonBaseStep");
            EXPECT_EQ(e.block(), r.block);
            const std::string text = e.text();
            for (const std::string& part : r.parts) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
            EXPECT_NE(text.find("(the host reads sample times to 12 significant digits and steps a model by their "
                                "greatest common step, which may divide no sample time or offset into more than 10^12 "
                                "steps)."),
                      std::string::npos)
                << text;
        }
    }
}

// In a loop a block of one rate takes the fastest input known then: 'a'
// takes 2 from 'slow' while 'b' takes 1 from 'fast', and 'hold' (no direct
// feedthrough, so the loop is not algebraic) passes 'b' on at 1. 'a' then
// misses every other frame of 'hold', and the run warns as it does for a
// port-based block; 'b' reads the slower 'a' held, which misses nothing.
TEST(Rates, ABlockOfOneRateThatALoopLeavesSlowerThanAnInputWarns) {
    sim::Model m;
    m.addSource("slow", ramp(4, 1, 2.0));
    m.addSource("fast", ramp(8, 1));
    m.addBlock("a", "blkgaussnoise", params(4, 0, 0, 0, 1, 1, 1, 1, 1, 0));
    m.addBlock("b", "blkgaussnoise", params(4, 0, 0, 0, 1, 1, 1, 1, 1, 0));
    m.addBlock("hold", "fxmultirate", params(1));
    m.addSink("y");
    m.connect("slow", 0, "a", 0);
    m.connect("hold", 0, "a", 1);
    m.connect("a", 0, "b", 0);
    m.connect("fast", 0, "b", 1);
    m.connect("b", 0, "hold", 0);
    m.connect("a", 0, "y", 0);
    m.initialize();
    EXPECT_EQ(sysobj::bsGetSampleTime(m.block("a").record(), 0), 2.0);
    EXPECT_EQ(sysobj::bsGetSampleTime(m.block("b").record(), 0), 1.0);
    std::vector<std::string> unread;
    for (const auto& w : m.warnings())
        if (w.message.id == "host:system:inputFramesUnread") unread.push_back(w.message.text);
    EXPECT_EQ(unread, (std::vector<std::string>{
                          "Block 'a', input 1 (\"a:1\") runs at a rate (sample time 2, offset 0) whose hits miss "
                          "frames of block 'hold', which drives it (sample time 1, offset 0): those frames are never "
                          "read."}));
}

// A block that nothing drives takes the fastest rate of the model, a sink's
// own apart: every base step before any period, then the shortest period,
// of two equal ones the earlier offset (kept); triggered and constant rates
// are not ordered against them, and without a period or every base step it
// runs at 1. A block of one rate takes it as its rate, a port-based one is
// proposed it at its input.
TEST(Rates, ABlockNothingDrivesTakesTheFastestRateOfTheModel) {
    struct Source {
        double period, offset;
        bool triggered = false;
    };
    const struct {
        const char* what;
        std::vector<Source> sources;
        double sinkPeriod;  // a sink of its own rate on the first source (0: none)
        double period, offset;
    } rows[] = {
        {"periods 2 and (4, 3)", {{4, 3}, {2, 0}}, 0, 2, 0},
        {"(4, 3) alone: the offset kept", {{4, 3}}, 0, 4, 3},
        {"one period at two offsets", {{2, 1}, {2, 0.5}}, 0, 2, 0.5},
        {"every base step before periods 4 and 6", {{4, 0}, {0, 0}, {6, 0}}, 0, 0, 0},
        {"a sink's own rate apart", {{1, 0}}, 0.5, 1, 0},
        {"a trigger beside a period", {{1, -1, true}, {3, 0}}, 0, 3, 0},
        {"a constant alone", {{INFINITY, 0}}, 0, 1, 0},
    };
    for (const auto& row : rows)
        for (const char* kind : {"fxscale", "fxtrigger"}) {
            SCOPED_TRACE(std::string(row.what) + ", " + kind);
            sim::Model m;
            for (std::size_t k = 0; k < row.sources.size(); ++k) {
                sim::SourceSpec s = ramp(2, 1, row.sources[k].triggered ? 1.0 : row.sources[k].period);
                s.offset = row.sources[k].triggered ? 0.0 : row.sources[k].offset;
                s.triggered = row.sources[k].triggered;
                if (s.triggered) s.triggerSteps = {0, 2};
                const std::string name = "s" + std::to_string(k);
                m.addSource(name, s);
                sim::SinkSpec sink;
                if (k == 0 && row.sinkPeriod > 0) sink.period = row.sinkPeriod;
                m.addSink("at_" + name, sink);
                m.connect(name, 0, "at_" + name, 0);
            }
            m.addBlock("g", kind, params(0));
            m.addSink("out");
            m.connect("g", 0, "out", 0);
            m.initialize();
            SysObjAdaptorSFun* g = m.block("g").record();
            EXPECT_EQ(sysobj::bsGetOutputPortSampleTime(g, 0), row.period);
            EXPECT_EQ(sysobj::bsGetOutputPortOffsetTime(g, 0), row.offset);
            if (std::string(kind) == "fxtrigger") {
                EXPECT_EQ(proposals(m.block("g")), (std::vector<std::vector<std::string>>{
                                                       {std::to_string(row.period), std::to_string(row.offset), "0"}}));
            }
        }
}

// A chain longer than any limit on the passes: 10,050 blocks, alternately
// of one rate (fxscale, gain 1) and port-based (fxtrigger), from a source at
// period 2 to a sink, beside a source at period 1. The names of the chain
// and its connections run against the signal (the block after the source
// has the last name, and is connected last), so each pass of the rules
// decides one block more. The end runs at 2: by time 4 it has collected
// the source's three frames, 1 2 3, at times 0 2 4.
TEST(Rates, AChainOfTenThousandBlocksNamedAgainstTheSignalTakesItsSourcesRate) {
    const int n = 10050;
    auto name = [&](int k) {
        const std::string digits = std::to_string(n - 1 - k);
        return "b" + std::string(5 - digits.size(), '0') + digits;
    };
    sim::Model m;
    m.addSource("src", ramp(3, 1, 2.0));
    m.addSource("fast", ramp(5, 1));
    m.addSink("end");
    m.addSink("fastEnd");
    for (int k = 0; k < n; ++k) m.addBlock(name(k), k % 2 ? "fxtrigger" : "fxscale", params(1));
    m.connect(name(n - 1), 0, "end", 0);
    for (int k = n - 1; k > 0; --k) m.connect(name(k - 1), 0, name(k), 0);
    m.connect("src", 0, name(0), 0);
    m.connect("fast", 0, "fastEnd", 0);
    m.runUntil(4.0);
    const sim::SinkData& end = m.block("end").sinkData();
    EXPECT_EQ(end.re, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(end.hitSteps, (std::vector<std::int64_t>{0, 2, 4}));
    EXPECT_EQ(sysobj::bsGetOutputPortSampleTime(m.block(name(n - 1)).record(), 0), 2.0);
    EXPECT_EQ(m.block("fastEnd").sinkData().hitSteps.size(), 5u);
}

// Rates settle with no limit that leaves one as it happens to be: only a
// block whose callbacks keep changing its ports (fxrestless leaves its input
// open and flips its output at every proposal) passes the host's bound on
// changes, and the model is refused naming the limit and the block. (The
// other port attributes cannot change once decided: the setters refuse.)
TEST(Rates, RatesThatNeverSettleAreRefusedNamingTheLimit) {
    sim::Model m;
    m.addSource("src", ramp(4, 1));
    m.addBlock("restless", "fxrestless", {});
    m.addSink("out");
    m.connect("src", 0, "restless", 0);
    m.connect("restless", 0, "out", 0);
    try {
        m.initialize();
        ADD_FAILURE() << "the model ran";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:propagationUnsettled");
        EXPECT_EQ(e.block(), "restless");
        // ports 4, rates 2 (the source's and the sink's), blocks 3: 4 x 9 + 64
        EXPECT_EQ(e.text(), "The sample times of the model's ports did not settle: propagation changed the rates of its "
                            "blocks more than 100 times (the host's limit: four times the model's ports, rates and "
                            "blocks, and 64), the last change at block 'restless', whose callbacks keep changing what "
                            "others set.");
    }
}
