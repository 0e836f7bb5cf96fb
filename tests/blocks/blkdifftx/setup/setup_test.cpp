// Sizing, dialog checks, type and dimension propagation, work widths and
// start of the modulator through its exported callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "dpsk_mod_harness.h"
#include "hostutil/FaultInjection.h"

namespace {

using hostutil::faults::Service;

// Type ids 0 and 1 are double and single. The output type comes from the dialog and the override
// during sizing, so propagation only has the input type left to settle, and a type proposed for
// the output changes nothing.
TEST(Sizing, PortsOptionsAndTheFixedOutputType) {
    DpskModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    EXPECT_EQ(b.record().declaredParamCount, 5);
    EXPECT_EQ(b.record().options, 0x21281022u);
    EXPECT_EQ(b.input(0).complexity, 0);
    EXPECT_EQ(b.output(0).complexity, 1);
    EXPECT_EQ(b.output(0).dataType, 0);
    // The block's record does not exist yet at this stage; sizing must leave the pointer null.
    EXPECT_EQ(b.record().userData, nullptr);
    b.beginPropagation();
    EXPECT_EQ(b.setDefaultTypes(), "");  // the input-only form
    EXPECT_EQ(b.input(0).dataType, 0);
    EXPECT_EQ(b.proposeOutputType(0, 1), "");  // ignored
    EXPECT_EQ(b.output(0).dataType, 0);
}

TEST(Sizing, DataTypeOverride) {
    struct Row {
        const char* popup;
        int flag;
        int expected;
        std::string error;
    };
    // Flag 0 leaves the choice to the popup, 1 forces double and 2 forces single. Flag 3 is
    // refused, and the output type then stays at -1.
    const Row rows[] = {{"1", 0, 0, ""},
                        {"2", 0, 1, ""},
                        {"1", 2, 1, ""},
                        {"2", 1, 0, ""},
                        {"1", 3, -1, "dspshared:system:scaledDoublesNotSupported"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.popup) + " " + std::to_string(r.flag));
        DpskModBlock b(DpskModParams().set(4, r.popup));
        b.settings().dataTypeOverride = r.flag;
        EXPECT_EQ(b.initializeSizes(), r.error);
        EXPECT_EQ(b.output(0).dataType, r.expected);
    }
    // Under true singles the work vector and the table are single too.
    DpskModBlock b;
    // The popup is still at double here, so the single types found below can only come from the
    // override.
    b.settings().dataTypeOverride = 2;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // The input is double on purpose: it shows that the work vector and the table follow the
    // output type, not the input type.
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    EXPECT_EQ(b.dwork(0).name, "prevPhase");
    EXPECT_EQ(b.dwork(0).dataType, 1);
    EXPECT_EQ(b.record().rtps.at(0).dataType, 1);
}

TEST(Checks, DialogRefusals) {
    struct Row {
        DpskModParams params;
        std::string expected;
    };
    // The parameters are, in order, M, input form, mapping, rotation and output type, and each row
    // changes only what it needs from the defaults. M = 6 passes with binary integers but fails
    // with bit input or Gray mapping, which need a power of two. The rotation must be real, so 1i
    // is refused.
    const Row rows[] = {
        {DpskModParams().set(1, "3"), "velshared:system:popupParamInvalid"},
        {DpskModParams().set(2, "3"), "velshared:system:popupParamInvalid"},
        {DpskModParams().set(4, "3"), "velshared:system:popupParamInvalid"},
        {DpskModParams().set(0, "6").set(1, "1"), "comm:system:bitInMNotPow2"},
        {DpskModParams().set(0, "6").set(2, "2"), "comm:system:grayMNotPow2"},
        {DpskModParams().set(0, "6"), ""},
        {DpskModParams().set(0, "1.5"), "comm:system:maryWrongTypeOrVal"},
        {DpskModParams().set(0, "2147483647"), "comm:system:maryTooLarge"},
        {DpskModParams().set(3, "1i"), "velshared:system:paramCheckFailed"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.params.p[0] + " " + r.params.p[1] + " " + r.params.p[2] + " " + r.params.p[3] + " " +
                     r.params.p[4]);
        DpskModBlock b(r.params);
        EXPECT_EQ(b.registerAndCheck(), r.expected);
    }
}

// Boolean integers are accepted only for M = 2, as a boolean holds no index above 1; with bit
// input they pass for M = 4 too. The refusal text depends on M in the same way, naming boolean
// among the allowed types only where it is allowed.
TEST(Propagation, InputTypesByForm) {
    const int sfix16 = sysobj::host::registerFixptType(true, 16, 4);
    const int ufix8 = sysobj::host::registerFixptType(false, 8, 0);
    struct Row {
        const char* M;
        const char* form;
        int type;
        std::string expected;
    };
    const Row rows[] = {
        {"2", "2", 8, ""},
        {"4", "2", 8, "comm:system:inDataTypeNotFloatIntWhenInt"},
        {"4", "2", sfix16, "comm:system:inDataTypeNotFloatIntWhenInt"},
        {"2", "2", ufix8, "comm:system:inDataTypeNotFloatBoolIntWhenInt"},
        {"4", "1", 8, ""},
        {"4", "1", sfix16, "comm:system:inDataTypeNotFloatBoolIntWhenBit"},
        {"4", "2", 7, ""},
        {"4", "2", 1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.M) + " " + r.form + " " + std::to_string(r.type));
        DpskModBlock b(DpskModParams().set(0, r.M).set(1, r.form));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.proposeInputType(0, r.type), r.expected);
        // The port takes the proposed type even when the block reports an error, so a caller has
        // to look at the message and not at the port.
        EXPECT_EQ(b.input(0).dataType, r.type);
    }
}

// With M = 8 a symbol takes log2(8) = 3 bits, so 12 elements give 4 samples and 10 are refused as
// no multiple of 3. The default input is one symbol: 3 elements in, 1 sample out.
TEST(Propagation, BitInputDimensions) {
    DpskModBlock b(DpskModParams().set(0, "8").set(1, "1"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputDims(0, {12, 1}), "");
    EXPECT_EQ(b.output(0).dims, (std::vector<int>{4, 1}));

    DpskModBlock wrong(DpskModParams().set(0, "8").set(1, "1"));
    ASSERT_EQ(wrong.registerAndCheck(), "");
    wrong.beginPropagation();
    EXPECT_EQ(wrong.proposeInputDims(0, {10, 1}), "comm:system:bitInVecInWrongLen");

    DpskModBlock defaults(DpskModParams().set(0, "8").set(1, "1"));
    ASSERT_EQ(defaults.registerAndCheck(), "");
    defaults.beginPropagation();
    EXPECT_EQ(defaults.setDefaultDims(), "");
    EXPECT_EQ(defaults.input(0).dims, (std::vector<int>{3, 1}));
    EXPECT_EQ(defaults.output(0).dims, (std::vector<int>{1, 1}));
}

TEST(WorkWidths, RefusedParameterOrMemoryFreesTheTable) {
    struct Row {
        Service service;
        std::string expected;
    };
    const Row rows[] = {{Service::runTimeParam, "host:system:rtpRefused"},
                        {Service::blockMemory, "comm:system:maryMemoryTooLarge"}};  // the table M sizes
    for (const Row& r : rows) {
        // Declared before the block, so the scope outlives it and the block is destroyed while the
        // scope is still active.
        hostutil::faults::FaultScope scope;
        DpskModBlock b;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, 0), "");
        ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
        // Armed only after registration and propagation, so that the failure falls within
        // setWorkWidths and not in an earlier call of the same service.
        hostutil::faults::failCall(r.service, 1);
        EXPECT_EQ(b.setWorkWidths(), r.expected);
        // Shows that the injected failure was really reached, and that the message does not come
        // from some other check.
        EXPECT_EQ(hostutil::faults::failuresInjected(r.service), 1u);
    }
}

// A refused type still stays on the port, so the start callback can meet one that has no symbol
// kernel. It must then report an error and leave the record pointer null, and terminate has to
// cope with that null pointer.
TEST(Start, InputTypeOutsideTheBuiltInsLeavesNoRecord) {
    const int sfix16 = sysobj::host::registerFixptType(true, 16, 4);
    DpskModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputType(0, sfix16), "comm:system:inDataTypeNotFloatIntWhenInt");
    // Drops the refusal just checked; the following calls are expected to return an empty message.
    b.clearMessages();
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
    EXPECT_EQ(b.call("mdlStart"), "dspshared:system:inDataTypeNotDblBool");
    EXPECT_EQ(b.record().userData, nullptr);
    // Nothing clears the messages after the failed start, and terminate is expected to return that
    // same one.
    EXPECT_EQ(b.call("mdlTerminate"), "dspshared:system:inDataTypeNotDblBool");
    EXPECT_EQ(b.record().userData, nullptr);
}

}  // namespace
