// The accumulators across a reset, and the record's release.
#include <gtest/gtest.h>

#include "OffsetModel.h"
#include "callback_harness.h"

namespace {

TEST(Lifecycle, AResetClearsTheAccumulatorsAndTheRotationStartsAgain) {
    OffsetSetup s;
    s.dims = {2, 2};
    s.dataType = 1;
    s.set(0, "[15 30]").set(2, "[0.5 0.25]");
    auto model = offsetModel(s);
    ASSERT_EQ(runOffset(*model, 1), "");
    const auto first = offsetOutput(*model);
    ASSERT_EQ(runOffset(*model, 2), "");
    EXPECT_NE(model->block("shift").dworkValues(0), (std::vector<double>{0.0, 0.0}));
    model->resetBlock("shift");
    EXPECT_EQ(model->block("shift").dworkValues(0), (std::vector<double>{0.0, 0.0}));
    ASSERT_EQ(runOffset(*model, 1), "");
    // The source cycles through one frame, so the step after the reset sees
    // the first step's input.
    EXPECT_EQ(offsetOutput(*model), first);
}

TEST(Lifecycle, TerminateReleasesTheRecordOnceAndClearsTheUserData) {
    cbtest::CallbackHarness h("blkcarriershift", {"10", "0", "0.1"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {3, 2}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    ASSERT_EQ(h.proposeInputComplexity(0, 1), "");
    ASSERT_EQ(h.call("mdlInitializeSampleTimes"), "");
    h.record().rates.at(0).period = 1e-3;  // a periodic rate, as the block asks
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    ASSERT_EQ(h.call("mdlStart"), "");
    EXPECT_NE(h.record().userData, nullptr);
    ASSERT_EQ(h.call("mdlTerminate"), "");
    EXPECT_EQ(h.record().userData, nullptr);
    EXPECT_EQ(h.call("mdlTerminate"), "");
    EXPECT_EQ(h.outputs(), "");  // no record: the step does nothing
}

}  // namespace
