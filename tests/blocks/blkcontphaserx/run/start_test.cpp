// mdlStart: the output function chosen by the port types, the refusals at
// start, and a failed allocation of the record.
#include <gtest/gtest.h>

#include <string>

#include "callbackbridge/bs.h"
#include "cpm_harness.h"
#include "hostutil/FaultInjection.h"
#include "runtime/output_step.h"

namespace {

// Registration and the input type, enough for mdlStart.
std::string startWith(CpmBlock& b, int inputType) {
    const std::string error = b.registerAndCheck();
    if (!error.empty()) {
        return error;
    }
    b.beginPropagation();
    b.proposeInputType(0, inputType);
    return b.call("mdlStart");
}

TEST(CpmStart, TableIndexFollowsTheTypes) {
    EXPECT_EQ(cpmDemodOutputFcnIndex(0, 4), 3);  // double in, int32 out
    EXPECT_EQ(cpmDemodOutputFcnIndex(1, 5), 9);  // single in, double out
    EXPECT_EQ(cpmDemodOutputFcnIndex(0, 1), 0);
}

TEST(CpmStart, IntegerOutputRefusesBoolean) {
    CpmBlock b(CpmParams().set(1, "2").set(17, "1"));
    EXPECT_EQ(startWith(b, 0), "comm:system:outDataTypeBoolWhenInt");
    // The record stays for mdlTerminate.
    EXPECT_NE(sysobj::bsGetUserData(b.block()), nullptr);
    b.call("mdlTerminate");
    EXPECT_EQ(sysobj::bsGetUserData(b.block()), nullptr);
}

// int8 and int16 must hold +-(M - 1): log2 M + 1 bits. The message gives
// the type's word length and the bits needed.
TEST(CpmStart, IntegerTypeMustHoldEverySymbol) {
    const struct {
        const char* m;
        const char* popup;
        const char* error;
        const char* wordLength;
        const char* needed;
    } cases[] = {
        {"128", "2", "", "", ""},
        {"256", "2", "comm:system:outWrdLenTooSmallForRange", "8", "9"},
        {"1024", "2", "comm:system:outWrdLenTooSmallForRange", "8", "11"},
        {"32768", "3", "", "", ""},
        {"65536", "3", "comm:system:outWrdLenTooSmallForRange", "16", "17"},
        {"65536", "4", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("M ") + c.m + ", popup " + c.popup);
        CpmBlock b(CpmParams().set(0, c.m).set(17, c.popup).set(12, "1"));
        EXPECT_EQ(startWith(b, 0), c.error);
        if (*c.error != '\0') {
            EXPECT_EQ(b.firstErrorArgs().at(0), "Parameter 17 (Output data type)");
            EXPECT_EQ(b.firstErrorArgs().at(1), c.wordLength);
            EXPECT_EQ(b.firstErrorArgs().at(2), c.needed);
        }
        b.call("mdlTerminate");
    }
}

// Without a record, start reports the memory error once and the step does
// nothing.
TEST(CpmStart, FailedAllocationLeavesNoRecordAndTheStepIdle) {
    hostutil::faults::FaultScope scope;
    CpmBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeInputDims(0, {8, 1}), "");
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    hostutil::faults::failEveryCall(hostutil::faults::Service::blockMemory);
    EXPECT_EQ(b.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(b.errors().size(), 1u);
    EXPECT_EQ(sysobj::bsGetUserData(b.block()), nullptr);
    hostutil::faults::disarmAll();
    b.clearMessages();
    double* out = b.outputData<double>(0);
    out[0] = 42.0;
    EXPECT_EQ(b.outputs(0), "");
    EXPECT_EQ(out[0], 42.0);
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

// Simulation mode 1 skips the dialog's tests of empty values; start repeats
// them, so the initialisation never reads an empty prehistory.
TEST(CpmStart, SimulationModeOneStillRefusesAnEmptyPrehistory) {
    const CpmParams params = CpmParams().set(7, "3").set(12, "[]").set(11, "[1 1 1 1; 1 1 1 1; 0 0 0 0]");
    CpmSource source;
    source.frameSize = 8;
    auto model = buildCpmModel(params, source);
    model->settings().simMode = 1;
    try {
        model->initialize();
        FAIL() << "no error";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:symPrehisLengthValuesErr");
        EXPECT_EQ(e.callback(), "mdlStart");
    }
}

}  // namespace
