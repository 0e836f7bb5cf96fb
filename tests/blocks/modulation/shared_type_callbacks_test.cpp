// The callbacks that demodulators and modulators export unchanged: default
// types, the hard-decision output type, the record-freeing terminate; and
// the mapping predicates and fixed-point popup codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "foundation/calloc_record_terminate.h"
#include "modulation/dialog_accessors.h"
#include "modulation/fixpt_mode_codes.h"
#include "modulation/shared_callbacks.h"
#include "modulation/type_rules.h"
#include "velshared/errors.h"

namespace {

using Ids = std::vector<std::string>;

// One input and one output, types open; M and the output form as given.
struct Demod {
    BlockFixture f;
    // Parameter 0 is M and parameter 1 the output form, 1 for bits and 2 for integers. Parameter 2
    // is the mapping, fixed at its first choice. Ports are created here with their types open,
    // which the record shows as -1.
    Demod(const std::string& M, const std::string& outputForm) {
        f.setParam(0, M);
        f.setParam(1, outputForm);
        f.setParam(2, "1");
        sysobj::bsSetNumInputPorts(f.block(), 1);
        sysobj::bsSetNumOutputPorts(f.block(), 1);
    }
    SysObjAdaptorSFun* b() { return f.block(); }
    int inType() { return f.record().inputs[0].dataType; }
    int outType() { return f.record().outputs[0].dataType; }
};

// Popups count from 1, so popup p is looked up at expected[p - 1]. Rounding popups outside 1 .. 7
// give 0, the same code as popup 7. For overflow, popup 1 gives 0, while 2 and the out-of-range 0
// both give 1.
TEST(FixptModeCodes, RoundingAndOverflowPopups) {
    const int expected[] = {2, 6, 3, 1, 5, 4, 0};
    for (int popup = 1; popup <= 7; ++popup) {
        EXPECT_EQ(mapRoundingMode(popup), expected[popup - 1]) << popup;
    }
    EXPECT_EQ(mapRoundingMode(0), 0);
    EXPECT_EQ(mapRoundingMode(8), 0);
    EXPECT_EQ(mapOverflowMode(1), 0);
    EXPECT_EQ(mapOverflowMode(2), 1);
    EXPECT_EQ(mapOverflowMode(0), 1);
}

// The value is truncated, not rounded: 2.9 selects choice 2. A value of 3 matches neither
// predicate and raises no message, so a caller cannot take "not first" to mean "second".
TEST(MappingChoice, BinaryGrayAndTruncation) {
    struct Case {
        const char* value;
        bool first;
        bool second;
    };
    const Case cases[] = {{"1", true, false}, {"2", false, true}, {"2.9", false, true}, {"3", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BlockFixture f;
        f.setParam(2, c.value);
        EXPECT_EQ(isMappingFirstChoice(f.block()), c.first);
        EXPECT_EQ(isMappingSecondChoice(f.block()), c.second);
        EXPECT_TRUE(f.messageIds().empty());
    }
}

// The input decides: if it is typed, the callback leaves even an open output alone. If it is open,
// the input and an open output become double, while an output that already has a type, 3 here,
// keeps it.
TEST(DefaultTypes, TypedInputChangesNothingOpenPortsBecomeDouble) {
    Demod typed("4", "2");
    sysobj::bsSetInputPortDataType(typed.b(), 0, 1);
    mdlSetDefaultPortDataTypes(typed.b());
    EXPECT_EQ(typed.inType(), 1);
    EXPECT_EQ(typed.outType(), -1);

    Demod open("4", "2");
    mdlSetDefaultPortDataTypes(open.b());
    EXPECT_EQ(open.inType(), 0);
    EXPECT_EQ(open.outType(), 0);

    Demod openInputTypedOutput("4", "2");
    sysobj::bsSetOutputPortDataType(openInputTypedOutput.b(), 0, 3);
    mdlSetDefaultPortDataTypes(openInputTypedOutput.b());
    EXPECT_EQ(openInputTypedOutput.inType(), 0);
    EXPECT_EQ(openInputTypedOutput.outType(), 3);
}

// Unlike the callback above, this helper touches the input alone; an open output stays at -1, and
// a typed input is kept.
TEST(DefaultTypes, InputOnlyFormLeavesTheOutputOpen) {
    Demod open("4", "2");
    setDefaultInputTypeToDouble(open.b(), 0);
    EXPECT_EQ(open.inType(), 0);
    EXPECT_EQ(open.outType(), -1);

    Demod typed("4", "2");
    sysobj::bsSetInputPortDataType(typed.b(), 0, 1);
    setDefaultInputTypeToDouble(typed.b(), 0);
    EXPECT_EQ(typed.inType(), 1);
}

// Integer output must hold the values 0 .. M-1: M = 512 needs 9 bits, so the 8-bit type 3 is
// refused, while M = 256 fits it. Bit output needs one bit, whatever M is. A floating output type
// is passed on to the input; the integer types leave the input open.
TEST(DemodOutputType, ProposalsByFormAndM) {
    struct Case {
        const char* M;
        const char* form;  // 1 bits, 2 integers
        int type;
        int expectedIn;
        int expectedOut;
        Ids errors;
    };
    const std::string tooSmall = "comm:system:outWordLenTooSmall";
    // Fixed-point types receive their ids from the host at registration, so they have to be
    // registered before the table that uses the ids is built.
    const int ufix9 = sysobj::host::registerFixptType(false, 9, 0);
    const int ufix1 = sysobj::host::registerFixptType(false, 1, 0);
    const Case cases[] = {
        {"512", "2", 1, 1, 1, {}},              // single output types the input
        {"512", "2", 0, 0, 0, {}},
        {"512", "2", 3, -1, 3, {tooSmall}},     // 9 bits needed, 8 given
        {"512", "2", 5, -1, 5, {}},
        {"512", "2", ufix9, -1, ufix9, {}},
        {"256", "2", 3, -1, 3, {}},
        {"512", "1", 3, -1, 3, {}},             // bit output: any integer of one bit
        {"512", "1", 8, -1, 8, {}},
        {"512", "1", ufix1, -1, ufix1, {}},
        {"512", "1", 2, -1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("M ") + c.M + ", form " + c.form + ", type " + std::to_string(c.type));
        Demod d(c.M, c.form);
        mdlSetOutputPortDataType(d.b(), 0, c.type);
        EXPECT_EQ(d.f.messageIds(), c.errors);
        EXPECT_EQ(d.inType(), c.expectedIn);
        // A type refused for its word length is still set on the port; the message carries the
        // refusal. An unsupported type, tested further down, is not set.
        EXPECT_EQ(d.outType(), c.expectedOut);
    }
}

TEST(DemodOutputType, ExplicitMinimumForOtherDemodulators) {
    // M = 2 by itself needs one bit; the explicit minimum of 9 passed below is what makes the
    // 8-bit type too small.
    Demod d("2", "2");
    setDemodOutputPortDataType(d.b(), 0, 3, 9);
    EXPECT_EQ(d.f.messageIds(), (Ids{"comm:system:outWordLenTooSmall"}));
}

TEST(DemodOutputType, UnsupportedTypeIsNotSet) {
    Demod d("4", "2");
    const int signedFix = sysobj::host::registerFixptType(true, 16, 0);
    mdlSetOutputPortDataType(d.b(), 0, signedFix);
    // The test asks for some message without fixing its id, and the output must remain open.
    EXPECT_FALSE(d.f.messageIds().empty());
    EXPECT_EQ(d.outType(), -1);
}

// Terminate may run before any start and more than once. It must clear the user data after freeing
// the record, because the second call on the started block would otherwise free the same memory
// again.
TEST(RecordTerminate, FreesTheRecordAndClearsTheUserData) {
    BlockFixture before;
    mdlTerminate(before.block());  // before any start: null handed on, stays null
    EXPECT_EQ(sysobj::bsGetUserData(before.block()), nullptr);

    BlockFixture started;
    // Allocated with the host's allocator, as a start callback would do, so that terminate can
    // release it the matching way.
    sysobj::bsSetUserData(started.block(), VELSimCommon::bnCalloc(started.block(), 1, 64));
    ASSERT_NE(sysobj::bsGetUserData(started.block()), nullptr);
    mdlTerminate(started.block());  // the leak checker sees a missed free
    EXPECT_EQ(sysobj::bsGetUserData(started.block()), nullptr);
    mdlTerminate(started.block());
    EXPECT_TRUE(started.messageIds().empty());
}

}  // namespace
