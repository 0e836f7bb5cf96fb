// The mended faults (a failed record allocation, a tuned value changing its
// element count, an input with a zero dimension) and a tuned SNR.
#include <gtest/gtest.h>

#include "NoiseModel.h"
#include "callback_harness.h"
#include "hostutil/FaultInjection.h"
#include "libyx/literal.h"

namespace {

using cbtest::CallbackHarness;

TEST(Faults, FailedRecordAllocationLeavesNoUserDataAndAHarmlessStep) {
    hostutil::faults::FaultScope scope;
    CallbackHarness h("blkgaussnoise", {"4", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    ASSERT_EQ(h.proposeInputComplexity(0, 0), "");
    ASSERT_EQ(h.proposeInputDims(0, {4}), "");
    ASSERT_EQ(h.call("mdlInitializeSampleTimes"), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    // Armed only now, so the set-up above runs undisturbed and the refused allocation is the one
    // mdlStart asks for.
    hostutil::faults::failCall(hostutil::faults::Service::blockMemory, 1);
    EXPECT_EQ(h.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(h.errors().size(), 1u);
    EXPECT_EQ(h.record().userData, nullptr);
    // Start's error is cleared so that the empty results below belong to the step and the
    // termination alone; both must cope with the null userData.
    h.clearMessages();
    EXPECT_EQ(h.outputs(), "");
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

TEST(Faults, AZeroDimensionIsRefused) {
    for (const std::vector<int>& dims : {std::vector<int>{0}, std::vector<int>{4, 0}, std::vector<int>{0, 3}}) {
        CallbackHarness h("blkgaussnoise", {"4", "0", "0", "0", "1", "1", "1", "1", "1", "0"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(h.proposeInputDims(0, dims), "comm:system:sigInputDimZero") << dims.size();
    }
}

TEST(Faults, ATunedValueMayNotChangeItsElementCount) {
    struct Row {
        const char* start;
        const char* tuned;
    };
    // With two channels, [3 5] and a single value both pass at start, so the last two rows are
    // refused for the changed count alone.
    const Row rows[] = {{"[3 5]", "[3 5 7]"}, {"[3 5]", "4"}, {"3", "[3 5]"}};
    for (const Row& row : rows) {
        NoiseSetup s;
        s.set(0, "1").set(1, row.start).set(6, "0.25");
        s.x = {1, 2, 3, 4, 5, 6, 7, 8};
        s.n = {1, 1, 1, 1, 1, 1, 1, 1};
        auto model = noiseModel(s);
        ASSERT_EQ(runNoise(*model, 1), "");
        const std::vector<double> before = model->block("awgn").dworkValues(0);
        const std::vector<double> out = model->block("awgn").outputValues(0);
        try {
            model->tuneParameter("awgn", 1, sim::ArrayPtr(yx::parseLiteral(row.tuned)));
            ADD_FAILURE() << "accepted " << row.tuned;
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "comm:system:ebEsSNRWrongDim") << row.tuned;
        }
        // A refused tuning leaves the parameter, the standard deviations and the next output as
        // they were. The eight cyclic source values fill exactly one frame, so both steps see the
        // same input and the outputs can be compared exactly.
        EXPECT_EQ(model->block("awgn").runTimeParamValues(1).size(), std::string(row.start) == "3" ? 1u : 2u);
        EXPECT_EQ(model->block("awgn").dworkValues(0), before);
        ASSERT_EQ(runNoise(*model, 1), "");
        EXPECT_EQ(model->block("awgn").outputValues(0), out);
    }
}

// With power 1, an SNR of 0 dB gives a standard deviation of 1 and 20 dB gives 10^(-20/20) = 0.1.
// The signal is zero and the noise one, so each output element is the deviation itself.
TEST(Faults, ATunedSnrChangesTheStandardDeviationFromTheNextStep) {
    NoiseSetup s;
    s.set(0, "3").set(3, "[0 10]");
    s.x = {0, 0, 0, 0, 0, 0, 0, 0};
    s.n = {1, 1, 1, 1, 1, 1, 1, 1};
    auto model = noiseModel(s);
    ASSERT_EQ(runNoise(*model, 1), "");
    EXPECT_EQ(model->block("awgn").outputValues(0)[0], 1.0);
    model->tuneParameter("awgn", 3, sim::ArrayPtr(yx::parseLiteral("[20 10]")));
    // Read before the next run: the tuning itself, not the step, computes the new deviation.
    EXPECT_EQ(model->block("awgn").dworkValues(0)[0], 0.1);
    ASSERT_EQ(runNoise(*model, 1), "");
    EXPECT_EQ(model->block("awgn").outputValues(0)[0], 0.1);
    // Element 4 is the first row of the second channel, as a channel holds 4 rows.
    EXPECT_EQ(model->block("awgn").outputValues(0)[4], model->block("awgn").dworkValues(0)[1]);
}

}  // namespace
