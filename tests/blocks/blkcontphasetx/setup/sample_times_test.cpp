// Port sample times: one rate in single-rate processing, the output sps
// times faster in multirate processing; rates multirate cannot divide.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cpm_mod_harness.h"

namespace {

// The expected periods are those held after the proposal, also when it is refused. A period of -1
// means the port has not been given one.
struct RateCase {
    const char* what;
    CpmModParams params;
    std::function<std::string(CpmModBlock&)> propose;
    std::string error;
    double inPeriod;
    double outPeriod;
};

auto inTime(double period, double offset) {
    return [=](CpmModBlock& b) { return b.proposeInputSampleTime(0, period, offset); };
}
auto outTime(double period, double offset) {
    return [=](CpmModBlock& b) { return b.proposeOutputSampleTime(0, period, offset); };
}
// The frame status has to be known first, since with rate option 3 it decides whether the output
// period equals the input period or is divided by sps.
auto frameThenInTime(int frame, double period) {
    return [=](CpmModBlock& b) {
        const std::string e = b.proposeFrame(0, frame);
        return e.empty() ? b.proposeInputSampleTime(0, period, 0.0) : e;
    };
}

const CpmModParams kMulti = CpmModParams().set(11, "2");
// One sample a symbol needs a coefficient matrix of one column. Both ports then run at the same
// rate, which is why a continuous period is accepted here and refused at sps 4.
const CpmModParams kMultiSps1 = CpmModParams(kMulti).set(10, "1").set(12, "[1; 0]");
const CpmModParams kByFrame = CpmModParams().set(11, "3");

TEST(CpmModSampleTimes, Propagation) {
    const RateCase cases[] = {
        {"single-rate", CpmModParams(), inTime(0.5, 0.0), "", 0.5, 0.5},
        {"single-rate, from the output", CpmModParams(), outTime(2.0, 0.0), "", 2.0, 2.0},
        {"multirate", kMulti, inTime(1.0, 0.0), "", 1.0, 0.25},
        {"multirate, from the output", kMulti, outTime(0.5, 0.0), "", 2.0, 0.5},
        {"by frame, frame-based", kByFrame, frameThenInTime(1, 0.5), "", 0.5, 0.5},
        {"by frame, sample-based", kByFrame, frameThenInTime(0, 1.0), "", 1.0, 0.25},
        {"multirate, continuous", kMulti, inTime(0.0, 0.0), "dspshared:system:sampTimeNotDiscreteNonConst", 0.0, -1.0},
        {"multirate, continuous output", kMulti, outTime(0.0, 0.0), "dspshared:system:sampTimeNotDiscreteNonConst",
         -1.0, 0.0},
        {"multirate, triggered", kMulti, inTime(-1.0, -1.0), "comm:system:multRateNotSupTrigSubSys", -1.0, -1.0},
        {"multirate sps 1, continuous", kMultiSps1, inTime(0.0, 0.0), "", 0.0, 0.0},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmModBlock b(c.params);
        EXPECT_EQ(b.registerAndCheck(), "");
        // Propagation begins after registration and before the first proposal.
        b.beginPropagation();
        EXPECT_EQ(c.propose(b), c.error);
        EXPECT_EQ(b.input(0).period, c.inPeriod);
        EXPECT_EQ(b.output(0).period, c.outPeriod);
    }
}

// In a model: a multirate block behind a triggered source is refused; rate
// option 3 with a sample-based input is multirate and the host gives the
// frame-upgrade warning the block asked for.
TEST(CpmModSampleTimes, InModels) {
    {
        CpmModSource source;
        source.triggered = true;
        source.frameBased = false;
        auto model = buildCpmModModel(kMulti, source);
        EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "comm:system:multRateNotSupTrigSubSys");
    }
    {
        CpmModSource source;
        source.frameBased = false;
        auto model = buildCpmModModel(kByFrame, source);
        // Asserted because the block's ports and record, read below, are only filled in if
        // initialisation got this far.
        ASSERT_EQ(errorThrough(*model, sim::Stage::initialConditions), "");
        // With sps 4 the output period is a quarter of the source's, and the output is a single
        // sample: the signs that multirate processing was chosen.
        EXPECT_EQ(model->block("mod").output(0).period, 0.25);
        EXPECT_EQ(model->block("mod").output(0).dims, (std::vector<int>{1}));
        EXPECT_TRUE(model->block("mod").record()->warnForFrameUpgrade);
        // Other warnings may be present, so only this id is counted, and it must come exactly
        // once.
        int upgrades = 0;
        for (const auto& w : model->warnings()) {
            upgrades += w.message.id == "host:system:frameUpgrade" ? 1 : 0;
        }
        EXPECT_EQ(upgrades, 1);
    }
}

}  // namespace
