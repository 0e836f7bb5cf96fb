// Faults of the block's life cycle: a start repeated leaks nothing and a
// terminate leaves no dangling user data; a step without a cache does
// nothing; periods and offsets beyond the int32 range are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxcar_setup.h"
#include "callback_harness.h"
#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "harness_steps.h"
#include "hostutil/FaultInjection.h"

namespace {

using boxcar_test::BoxcarSetup;
using cbtest::CallbackHarness;

// A block propagated and allocated for frame input 4 x 2, N = 2.
void prepare(CallbackHarness& h, int inputType = 0) {
    ASSERT_EQ(boxcar_test::proposeRealInput(h, {4, 2}, inputType), "");
    ASSERT_EQ(h.proposeInputSampleTime(0, 1.0, 0.0), "");
    ASSERT_EQ(h.call("mdlInitializeSampleTimes"), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
}

TEST(BoxcarFaults, StartsAndTerminatesRepeatedLeakNothing) {
    BoxcarSetup s;
    s.rows = 4;
    s.channels = 2;
    s.offset = "1";
    CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
    prepare(h);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(h.call("mdlPreSim"), "");
        EXPECT_EQ(h.call("mdlStart"), "");
        EXPECT_EQ(h.call("mdlInitializeConditions"), "");
        h.inputData<double>(0)[1] = 2.5;
        h.inputData<double>(0)[2] = 0.5;
        EXPECT_EQ(h.outputs(0), "");
        EXPECT_EQ(h.outputData<double>(0)[1], 3.0);
        EXPECT_EQ(h.call("mdlTerminate"), "");
        EXPECT_EQ(sysobj::bsGetUserData(h.block()), nullptr);
        EXPECT_EQ(h.call("mdlTerminate"), "");  // a second terminate finds nothing
    }
}

TEST(BoxcarFaults, AStepWithoutACacheDoesNothing) {
    BoxcarSetup s;
    s.rows = 4;
    s.channels = 2;
    CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
    prepare(h);
    EXPECT_EQ(h.outputs(0), "");
    EXPECT_EQ(h.outputData<double>(0)[0], 0.0);
}

TEST(BoxcarFaults, AFailedStartLeavesNoCacheAndTheStepDoesNothing) {
    // Accumulator by rule: a 126-bit input with N = 2 needs 128 bits; with
    // 127 bits the rule exceeds the widest format and the start fails.
    BoxcarSetup s;
    s.rows = 4;
    s.channels = 2;
    s.accumMode = 5;
    s.outputMode = 2;
    CallbackHarness ok("blkboxcarsum", boxcar_test::dialog(s));
    prepare(ok, sysobj::host::registerFixptType(true, 126, 0));
    EXPECT_EQ(ok.call("mdlStart"), "");
    EXPECT_NE(sysobj::bsGetUserData(ok.block()), nullptr);
    EXPECT_EQ(ok.call("mdlTerminate"), "");

    CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
    ASSERT_EQ(boxcar_test::proposeRealInput(h, {4, 2}, sysobj::host::registerFixptType(true, 127, 0)), "");
    EXPECT_NE(h.setWorkWidths(), "");  // the rule's word length is refused
    h.clearMessages();
    h.allocate();
    EXPECT_NE(h.call("mdlStart"), "");
    EXPECT_EQ(sysobj::bsGetUserData(h.block()), nullptr);
    h.clearMessages();
    EXPECT_EQ(h.outputs(0), "");
}

// Each of the five fixed-point views failing in turn: the start reports
// the allocation, frees what it made (LeakSanitizer) and leaves no cache.
TEST(BoxcarFaults, AFixedPointViewThatCannotBeMadeFailsTheStartCleanly) {
    namespace faults = hostutil::faults;
    BoxcarSetup s;
    s.rows = 4;
    s.channels = 2;
    s.outputMode = 2;
    for (std::uint64_t failing = 1; failing <= 5; ++failing) {
        SCOPED_TRACE(failing);
        CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
        prepare(h, 4);  // int16
        faults::FaultScope scope;
        faults::failCall(faults::Service::fixptValue, failing);
        EXPECT_EQ(h.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
        EXPECT_EQ(sysobj::bsGetUserData(h.block()), nullptr);
        h.clearMessages();
        EXPECT_EQ(h.outputs(0), "");
        EXPECT_EQ(h.call("mdlTerminate"), "");
    }
}

TEST(BoxcarFaults, PeriodsAndOffsetsBeyondInt32AreRefused) {
    struct Case {
        int index;
        const char* value;
        std::string id;
    };
    const Case cases[] = {
        {0, "2147483648", "comm:system:intgratPeriodWrong"},
        {0, "1e10", "comm:system:intgratPeriodWrong"},
        {0, "2147483647", ""},
        {0, "1", "comm:system:intgratPeriodWrong"},
        {0, "NaN", "comm:system:intgratPeriodWrong"},
        {1, "2147483648", "comm:system:offsetWrongSgnOrDim"},
        {1, "[3 1e10]", "comm:system:offsetWrongSgnOrDim"},
        {1, "-1", "comm:system:offsetWrongSgnOrDim"},
        {1, "1.5", "comm:system:offsetWrongSgnOrDim"},
        {1, "[0 2147483647]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value));
        CallbackHarness h("blkboxcarsum", boxcar_test::dialog(BoxcarSetup{}));
        h.setParam(c.index, c.value);
        EXPECT_EQ(h.registerAndCheck(), c.id);
    }
}

TEST(BoxcarFaults, WordAndFractionLengthsAreChecked) {
    struct Case {
        int index;
        const char* value;
        std::string id;
        std::string arg;  // the message's first argument: the parameter's number and name
    };
    const Case cases[] = {
        {4, "0", "dspshared:system:fixptWdLenWrong", "Parameter 4 (Accumulator word length)"},
        {4, "129", "dspshared:system:fixptWdLenWrong", "Parameter 4 (Accumulator word length)"},
        {5, "1.5", "dspshared:system:fixptFracLenNotInt1", "Parameter 5 (Accumulator fraction length)"},
        {7, "200", "dspshared:system:fixptWdLenWrong", "Parameter 7 (Output word length)"},
        {9, "8", "velshared:system:popupParamInvalid", "Parameter 9 (Rounding mode)"},
        {10, "3", "velshared:system:popupParamInvalid", "Parameter 10 (Overflow mode)"},
        {2, "2", "velshared:system:checkboxParamInvalid", "Parameter 2 (Output intermediate values)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value));
        BoxcarSetup s;
        s.outputMode = 0;
        CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
        h.setParam(c.index, c.value);
        EXPECT_EQ(h.registerAndCheck(), c.id);
        const std::vector<std::string> args = h.firstErrorArgs();
        ASSERT_FALSE(args.empty());
        EXPECT_EQ(args[0], c.arg);
    }
}

}  // namespace
