// The detector one callback at a time: the dialog checks with their mended
// ranges, propagation rows a model cannot reach, and failed allocations.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "callback_harness.h"
#include "hostutil/FaultInjection.h"
#include "shape_guards.h"

namespace {

using cbtest::CallbackHarness;
using hostutil::faults::Service;

// Takes the block through its S-function callbacks in stages and compares each returned error
// identifier, empty on success, with the expected one. Parameters are registered and checked
// first, propagation then settles sizes and types, setWorkWidths follows, and mdlStart and the
// step come after allocate. A test stops at the stage it is about. With C checksums of r bits, a
// frame of N elements splits into a message of N - C * r elements and C flags, so the input or the
// message length fixes the other sizes.
constexpr const char* kParamFailed = "velshared:system:paramCheckFailed";

TEST(Callbacks, DialogChecks) {
    struct Row {
        int index;
        const char* value;
        const char* error;
    };
    // Each row replaces one parameter of a valid set. Parameter 1 must be a whole number from 0 to
    // 32 and parameter 3 a positive scalar. Parameter 0 may be negative or exceed 31 bits, but
    // 2^63 and values of 1e20 in size are refused.
    const Row rows[] = {
        {1, "33", kParamFailed},         {1, "-1", kParamFailed},        {1, "2.5", kParamFailed},
        {1, "32", ""},                   {1, "0", ""},                   {0, "3988292384", ""},  // 0xEDB88320
        {0, "2147483648", ""},           {0, "-5", ""},                  {0, "1e20", kParamFailed},
        {0, "-1e20", kParamFailed},      {2, "1e20", kParamFailed},      {2, "4294967295", ""},
        {2, "NaN", kParamFailed},        {3, "0", kParamFailed},         {3, "[1 2]", kParamFailed},
        {0, "9223372036854775808", kParamFailed},
    };
    for (const Row& row : rows) {
        CallbackHarness h("blkcheckbits", {"7", "8", "0", "1"});
        h.setParam(row.index, row.value);
        EXPECT_EQ(h.registerAndCheck(), row.error) << row.index << " = " << row.value;
    }
}

TEST(Callbacks, DimensionRows) {
    struct Row {
        const char* name;
        bool output;
        int port;
        std::vector<int> dims;
        const char* error;
        std::vector<int> in, out0, out1;
    };
    // With r = 4 and C = 3 the checksums take 12 elements, so 30 in gives 18 out and 3 flags, and
    // 18 out gives 30 in. A message of 19 cannot be shared equally among 3 checksums.
    const Row rows[] = {
        {"vector in", false, 0, {30}, "", {30}, {18}, {3}},
        {"column in", false, 0, {30, 1}, "", {30, 1}, {18, 1}, {3, 1}},
        {"two columns", false, 0, {30, 2}, "dspshared:system:multChanNotSupport", {}, {}, {}},
        {"message out", true, 0, {18}, "", {30}, {18}, {3}},
        {"message column out", true, 0, {18, 1}, "", {30, 1}, {18, 1}, {3, 1}},
        {"message out not multiple", true, 0, {19}, "comm:system:out1LenNotMultChkSum", {}, {}, {}},
        {"flags out", true, 1, {3}, "", {}, {}, {3}},
        {"flags out wrong", true, 1, {4}, "comm:system:out2LenNotEquChkSum", {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new harness for each row keeps the sizes set by one proposal from affecting the next.
        CallbackHarness h("blkcheckbits", {"3", "4", "0", "3"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        const std::string err = row.output ? h.proposeOutputDims(row.port, row.dims) : h.proposeInputDims(0, row.dims);
        EXPECT_EQ(err, row.error);
        // An empty list means that the port is not checked, as after an error or when the flags
        // alone are proposed, which says nothing about the frame length.
        if (!row.in.empty()) {
            EXPECT_EQ(h.input(0).dims, row.in);
        }
        if (!row.out0.empty()) {
            EXPECT_EQ(h.output(0).dims, row.out0);
        }
        if (!row.out1.empty()) {
            EXPECT_EQ(h.output(1).dims, row.out1);
        }
    }
}

TEST(Callbacks, DefaultProposalWithSeveralChecksums) {
    CallbackHarness one("blkcheckbits", {"3", "4", "0", "1"});
    ASSERT_EQ(one.registerAndCheck(), "");
    one.beginPropagation();
    EXPECT_EQ(one.setDefaultDims(), "");
    // One message element plus 4 checksum bits make the default input 5 long.
    EXPECT_EQ(one.input(0).dims, (std::vector<int>{5, 1}));

    CallbackHarness three("blkcheckbits", {"3", "4", "0", "3"});
    ASSERT_EQ(three.registerAndCheck(), "");
    three.beginPropagation();
    // Three checksums end in the same error as a message length that is not a multiple of 3.
    EXPECT_EQ(three.setDefaultDims(), "comm:system:out1LenNotMultChkSum");
}

TEST(Callbacks, SizesBeyondThirtyTwoBitsAreRefused) {
    CallbackHarness h("blkcheckbits", {"3", "32", "0", "1000000000"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // The message length fits in 32 bits and is a multiple of the 10^9 checksums, but the input
    // would need 2 * 10^9 + 32 * 10^9 elements.
    EXPECT_EQ(h.proposeOutputDims(0, {2000000000}), "comm:system:frameSizeTooLarge");
    CallbackHarness big("blkcheckbits", {"3", "4", "0", "4294967296"});
    ASSERT_EQ(big.registerAndCheck(), "");
    big.beginPropagation();
    // A message of 0 elements is a multiple of any count, so here it is the 2^32 checksums
    // themselves that are too many; cut to 32 bits their count would be 0.
    EXPECT_EQ(big.proposeOutputDims(0, {0}), "comm:system:frameSizeTooLarge");
}

TEST(Callbacks, DataTypeRules) {
    struct Row {
        bool output;
        int port, type;
        const char* error;
    };
    // Types 0 and 8 are accepted at the ports tried, while 1 and 2 are refused with an error that
    // depends on the port's direction.
    const Row rows[] = {{false, 0, 0, ""}, {false, 0, 8, ""}, {false, 0, 2, "dspshared:system:inDataTypeNotDblBool"},
                        {false, 0, 1, "dspshared:system:inDataTypeNotDblBool"}, {true, 0, 8, ""}, {true, 1, 0, ""},
                        {true, 0, 1, "dspshared:system:outDataTypeNotDblBool"},
                        {true, 1, 1, "dspshared:system:outDataTypeNotDblBool"}};
    for (const Row& row : rows) {
        CallbackHarness h("blkcheckbits", {"3", "4", "0", "3"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        const std::string err =
            row.output ? h.proposeOutputType(row.port, row.type) : h.proposeInputType(row.port, row.type);
        EXPECT_EQ(err, row.error) << row.output << " " << row.port << " " << row.type;
        // An accepted type at one port is passed on to the input and both outputs.
        if (*row.error == '\0') {
            EXPECT_EQ(h.input(0).dataType, row.type);
            EXPECT_EQ(h.output(0).dataType, row.type);
            EXPECT_EQ(h.output(1).dataType, row.type);
        }
    }
}

// Sizes, types and work widths of a 30-element double frame, C = 3, r = 4.
void prepare(CallbackHarness& h) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {30}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
}

TEST(Callbacks, FailedRecordAllocationLeavesNoUserDataAndAHarmlessStep) {
    hostutil::faults::FaultScope scope;
    CallbackHarness h("blkcheckbits", {"3", "4", "0", "3"});
    prepare(h);
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    // Set after allocate, so that the failure falls on an allocation made by mdlStart.
    hostutil::faults::failCall(Service::blockMemory, 1);
    EXPECT_EQ(h.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(h.errors().size(), 1u);  // recorded once, by the allocator
    EXPECT_EQ(h.record().userData, nullptr);
    // Drops the error from mdlStart, so that the empty results below speak for the step and
    // mdlTerminate alone.
    h.clearMessages();
    EXPECT_EQ(h.outputs(), "");
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

TEST(Callbacks, FailedTableAllocation) {
    hostutil::faults::FaultScope scope;
    CallbackHarness h("blkcheckbits", {"3", "4", "0", "3"});
    prepare(h);
    hostutil::faults::failCall(Service::tableMemory, 1);
    EXPECT_EQ(h.setWorkWidths(), "dspshared:system:memoryAllocationFailed");
    // Confirms that the injected failure was really hit, and only once.
    EXPECT_EQ(hostutil::faults::failuresInjected(Service::tableMemory), 1u);
}

TEST(Callbacks, ContinuousSampleTimeIsRefused) {
    CallbackHarness h("blkcheckbits", {"3", "4", "0", "3"});
    prepare(h);
    ASSERT_EQ(h.call("mdlInitializeSampleTimes"), "");
    // The rate entry has to exist before it can be changed, hence mdlInitializeSampleTimes first.
    // A period of 0 means continuous time in Simulink.
    h.record().rates.at(0).period = 0.0;
    EXPECT_EQ(h.setWorkWidths(), "dspshared:system:sampleTimeNotDiscrete");
}

TEST(Callbacks, DoubleInputBeyondTheIntegerRangeThroughTheStep) {
    // With r = 0 there are no checksum bits to remove, so the 6 input elements all appear in the
    // message output.
    CallbackHarness h("blkcheckbits", {"3", "0", "0", "1"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {6}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    ASSERT_EQ(h.call("mdlStart"), "");
    const double in[6] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, 4294967296.0, 9223372036854775808.0};
    std::copy(in, in + 6, h.inputData<double>(0));
    EXPECT_EQ(h.outputs(), "");
    const double* y = h.outputData<double>(0);
    // The expected bits match clamping to the signed 64-bit range and taking the lowest bit:
    // infinity, 1e300 and 2^63 give 1, minus infinity and 2^32 give 0. NaN gives 0.
    EXPECT_EQ((std::vector<double>(y, y + 6)), (std::vector<double>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port.
TEST(CrcCallbacks, MoreThanTwoDimensionsAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = {"3", "4", "0", "3"};
    // The valid starting shape is a 30x1 input; the ports to be tried are the input, the message
    // and the flags.
    const ShapeGuardCase guards{"blkcheckbits", params, {{Side::input, 0}, {30, 1}},
                                {{Side::input, 0}, {Side::output, 0}, {Side::output, 1}}, 30, {}};
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
