// mdlInitializeSampleTimes on resolved port rates, and rates in models:
// multirate processing of a sample-based input, the frame-upgrade warning,
// and triggered sources.
#include <gtest/gtest.h>

#include <string>

#include "cpm_harness.h"

namespace {

// One set of port periods for mdlInitializeSampleTimes: -1 stands for a rate still unresolved and
// 0 for a continuous one, and an empty error means the callback must accept the pair.
struct InitCase {
    const char* what;
    double inPeriod;
    double outPeriod;
    bool triggered;
    std::string error;
};

TEST(CpmSampleTimes, ResolvedRatesAreChecked) {
    const InitCase cases[] = {
        {"discrete", 1.0, 4.0, false, ""},
        {"input unresolved", -1.0, 4.0, false, "dspshared:system:sampleTimePropFailed"},
        {"output unresolved", 1.0, -1.0, false, "dspshared:system:sampleTimePropFailed"},
        {"continuous input", 0.0, 4.0, false, "dspshared:system:sampleTimeNotDiscrete"},
        {"continuous output", 1.0, 0.0, false, "dspshared:system:sampleTimeNotDiscrete"},
        {"triggered", -1.0, -1.0, true, ""},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // The periods are written straight into the record, so the callback is tested alone,
        // whatever rates the propagation methods would have set.
        b.record().inputs[0].period = c.inPeriod;
        b.record().outputs[0].period = c.outPeriod;
        // With the trigger flag set, two periods of -1 are accepted; without it a single -1 on
        // either port is refused.
        b.record().portBasedTriggered = c.triggered;
        EXPECT_EQ(b.call("mdlInitializeSampleTimes"), c.error);
        // The inheritance rule becomes 1 only when the rates pass; after an error it must still be
        // 0.
        EXPECT_EQ(b.record().inheritanceRule, c.error.empty() ? 1 : 0);
    }
}

// With this value of parameter 10 the input's form picks the processing: the test below gets
// multirate from a sample-based input and single-rate from a frame.
const CpmParams kByFrame = CpmParams().set(10, "3");

// Counts by message id, so other warnings of the model do not disturb the expected number.
int frameUpgradeWarnings(const sim::Model& model) {
    int count = 0;
    for (const auto& w : model.warnings()) {
        count += w.message.id == "host:system:frameUpgrade" ? 1 : 0;
    }
    return count;
}

TEST(CpmSampleTimes, ByFrameInAModel) {
    {
        CpmSource source;
        source.frameBased = false;
        source.frameSize = 1;
        auto model = buildCpmModel(kByFrame, source);
        EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "");
        const sim::Block& cpm = model->block("cpm");
        EXPECT_EQ(cpm.input(0).period, 1.0);
        // At 4 samples per symbol one symbol leaves for every 4 input samples, so the output
        // period is 4 x 1.
        EXPECT_EQ(cpm.output(0).period, 4.0);
        EXPECT_EQ(cpm.record()->inheritanceRule, 1);
        EXPECT_EQ(frameUpgradeWarnings(*model), 1);
        EXPECT_FALSE(cpm.record()->multipleExecInstances);
    }
    {
        CpmSource source;
        source.frameSize = 8;
        auto model = buildCpmModel(kByFrame, source);
        EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "");
        const sim::Block& cpm = model->block("cpm");
        EXPECT_EQ(cpm.input(0).period, 1.0);
        // A frame of 8 samples holds 2 whole symbols, so both ports keep the frame's rate.
        EXPECT_EQ(cpm.output(0).period, 1.0);
        EXPECT_EQ(frameUpgradeWarnings(*model), 0);
        EXPECT_TRUE(cpm.record()->multipleExecInstances);
    }
}

TEST(CpmSampleTimes, TriggeredSources) {
    {
        CpmSource source;
        source.frameBased = false;
        source.frameSize = 1;
        source.triggered = true;
        auto model = buildCpmModel(CpmParams().set(10, "2"), source);
        // Multirate processing (parameter 10 at 2) cannot run under a trigger, and the refusal
        // already comes during propagation.
        EXPECT_EQ(errorThrough(*model, sim::Stage::propagation), "comm:system:multRateNotSupTrigSubSys");
    }
    {
        CpmSource source;
        source.frameSize = 8;
        source.triggered = true;
        // The default single-rate processing is allowed under a trigger: both ports run at the one
        // triggered rate.
        auto model = buildCpmModel(CpmParams(), source);
        EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "");
        EXPECT_TRUE(model->block("cpm").record()->portBasedTriggered);
        EXPECT_EQ(model->block("cpm").record()->inheritanceRule, 1);
    }
}

}  // namespace
