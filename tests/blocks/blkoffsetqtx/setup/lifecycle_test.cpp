// Start, initial conditions and termination, with the host's allocator made
// to fail: no record is touched that was not had, and the scratch table of
// the work widths is freed on every path (the leak checker watches).
#include <gtest/gtest.h>

#include <cstdint>

#include "hostutil/FaultInjection.h"
#include "oqpsk_mod_harness.h"

namespace {

using hostutil::faults::Service;

// Takes a block through registration, propagation, work widths and allocation, in that order, so
// that a test can go straight to mdlStart. The ASSERT macros return from this helper alone: a step
// that fails here marks the test as failed but does not stop the caller.
void prepare(OqpskModBlock& b, bool multirate) {
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeFrame(0, multirate ? 0 : 1), "");
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    // Four elements suit both single-rate forms, since a bit input must have even length. Width 1
    // fits a multirate integer input only, so a multirate caller must also set parameter 0 to "2".
    ASSERT_EQ(b.proposeInputDims(0, {multirate ? 1 : 4, 1}), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
}

TEST(OqpskModLifecycle, FailedRecordAllocationLeavesTheAllocatorsError) {
    hostutil::faults::FaultScope scope;
    OqpskModBlock b(OqpskModParams().set(0, "2"));
    prepare(b, false);
    // Armed after prepare because the work widths draw on the same service for their scratch
    // table; armed earlier, the failure would hit there and not in mdlStart.
    hostutil::faults::failCall(Service::blockMemory, 1);
    EXPECT_EQ(b.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(hostutil::faults::failuresInjected(Service::blockMemory), 1u);
    EXPECT_EQ(b.record().userData, nullptr);
    // The start error is cleared so that the checks below see only what the later calls raise.
    // Both the step and the termination must cope with a null userData.
    b.clearMessages();
    EXPECT_EQ(b.outputs(), "");
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
}

TEST(OqpskModLifecycle, FailedScratchAllocationInTheWorkWidths) {
    hostutil::faults::FaultScope scope;
    OqpskModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    hostutil::faults::failCall(Service::blockMemory, 1);
    EXPECT_EQ(b.setWorkWidths(), "dspshared:system:memoryAllocationFailed");
    EXPECT_TRUE(b.record().multipleExecInstances);
}

// The offset cannot be read after the scratch table was had: the table is
// still freed.
TEST(OqpskModLifecycle, UnreadableOffsetFreesTheScratchTable) {
    OqpskModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    // The offset is replaced only after registration and the checks have passed, so the work
    // widths are the first to meet the unreadable literal.
    b.setParam(1, "'x'");
    EXPECT_NE(b.setWorkWidths(), "");
    EXPECT_TRUE(b.record().multipleExecInstances);
}

TEST(OqpskModLifecycle, RefusedRunTimeParameter) {
    hostutil::faults::FaultScope scope;
    OqpskModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    hostutil::faults::failCall(Service::runTimeParam, 1);
    EXPECT_EQ(b.setWorkWidths(), "host:system:rtpRefused");
}

TEST(OqpskModLifecycle, InitialConditionsClearTheWorkVectors) {
    OqpskModBlock b(OqpskModParams().set(0, "2").set(2, "2"));
    prepare(b, true);
    // No sample times are proposed in prepare, so the two rates of a multirate block are put into
    // the record by hand before the callback runs.
    b.record().rates.resize(2);
    auto* idx = static_cast<std::int8_t*>(b.record().dworks.at(1).buffer.data());
    auto* lookup = static_cast<double*>(b.record().dworks.at(0).buffer.data());
    idx[0] = 1;
    idx[1] = 1;
    // The table holds two complex values in multirate mode, which makes four doubles. Nonzero
    // marks show that the callback really clears them.
    for (int i = 0; i < 4; ++i) lookup[i] = 5.0;
    ASSERT_EQ(b.call("mdlInitializeConditions"), "");
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lookup[i], 0.0) << i;
}

TEST(OqpskModLifecycle, TerminateWithoutStartAndTwice) {
    OqpskModBlock b;
    prepare(b, false);
    // Here userData has not been set by a start yet; the last call below meets the null pointer
    // left by the first real termination. Neither may report an error.
    EXPECT_EQ(b.call("mdlTerminate"), "");
    ASSERT_EQ(b.call("mdlStart"), "");
    EXPECT_NE(b.record().userData, nullptr);
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

}  // namespace
