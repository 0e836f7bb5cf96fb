// Termination without a start, after a failed start and twice; the user
// data is cleared each time, so nothing is deleted twice.
#include <gtest/gtest.h>

#include "hostutil/FaultInjection.h"
#include "oqpsk_demod_harness.h"

namespace {

// Takes the block as far as allocated work vectors without starting it, so each test chooses what
// happens from there. A failed ASSERT returns from this helper only, not from the calling test.
void prepare(OqpskDemodBlock& b) {
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
}

TEST(OqpskLifecycle, TerminateWithoutStartDoesNothing) {
    OqpskDemodBlock b;
    prepare(b);
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

// The bad offset is set after prepare, so registration and the work widths have already passed
// with a valid one and only the start can fail on it. Outputs and termination must then cope with
// a null cache.
TEST(OqpskLifecycle, TerminateAfterAFailedStart) {
    OqpskDemodBlock b;
    prepare(b);
    b.setParam(1, "'x'");  // the start cannot read the phase offset
    EXPECT_NE(b.call("mdlStart"), "");
    EXPECT_EQ(b.record().userData, nullptr);
    b.clearMessages();
    EXPECT_EQ(b.outputs(), "");
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

TEST(OqpskLifecycle, TerminateTwiceClearsTheCacheOnce) {
    OqpskDemodBlock b;
    prepare(b);
    ASSERT_EQ(b.call("mdlStart"), "");
    EXPECT_NE(b.record().userData, nullptr);
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

// The mode is set before prepare so that registration already runs under it. The start must
// succeed and still leave the user data null.
TEST(OqpskLifecycle, CodeGenerationModesBuildNoCache) {
    for (int mode : {2, 3}) {
        OqpskDemodBlock b;
        b.settings().simMode = mode;
        prepare(b);
        EXPECT_EQ(b.call("mdlStart"), "");
        EXPECT_EQ(b.record().userData, nullptr);
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

}  // namespace

namespace {

// Offset 0.1 matters here: it needs a cosine and a sine parameter, while an offset on an axis
// would register none to refuse. The fault is armed just before the work widths.
TEST(OqpskLifecycle, RefusedRunTimeParameterStopsTheWorkWidths) {
    hostutil::faults::FaultScope scope;
    OqpskDemodBlock b(OqpskParams().set(1, "0.1"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
    hostutil::faults::failCall(hostutil::faults::Service::runTimeParam, 1);
    EXPECT_EQ(b.setWorkWidths(), "host:system:rtpRefused");
}

}  // namespace
