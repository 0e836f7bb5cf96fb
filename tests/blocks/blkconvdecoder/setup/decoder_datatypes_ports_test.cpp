// Data-type propagation of the decoder's ports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "decoder_harness.h"

namespace {

// Proposes data types to the decoder's ports and checks which are accepted, which error id a
// refusal gives and how a type settled on one port carries over to another. A block has to go
// through ready before the first proposal, and model settings are written before that. Refusals
// are tried on a block without earlier errors, because the harness returns the first error of the
// record and an old one would hide the new. Ids 0 to 8 are the built-in types, among them 0 for
// double, 1 for single, 3 for uint8 and 8 for boolean; ufix and sfix register further ones.
DecoderBlock& ready(DecoderBlock& d) {
    EXPECT_EQ(d.registerAndCheck(), "");
    d.beginPropagation();
    return d;
}

// The id comes from the registration, so cases store the result of the call instead of a fixed
// number.
int ufix(int wordLength, int fracLength = 0) {
    return sysobj::host::registerFixptType(false, wordLength, fracLength);
}
int sfix(int wordLength) {
    return sysobj::host::registerFixptType(true, wordLength, 0);
}

// An empty error means that the type is accepted.
struct TypeCase {
    const char* what;
    DecoderParams params;
    int inputType;
    const char* error;
};

// Each case runs on its own block, so a refusal in one cannot show up as the result of the next.
void runInputTypeCases(const std::vector<TypeCase>& cases) {
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecoderBlock d(c.params);
        ready(d);
        EXPECT_EQ(d.proposeInputType(0, c.inputType), c.error);
        EXPECT_EQ(d.input(0).dataType, c.inputType);  // the proposal stays set
    }
}

TEST(DecoderInputType, HardDecisions) {
    std::vector<TypeCase> cases;
    // Hard decisions take all nine built-in types, boolean included, which the soft and
    // unquantized modes refuse.
    for (int type = 0; type <= 8; ++type) {
        cases.push_back({"built-in type", DecoderParams(), type, ""});
    }
    cases.push_back({"unsigned 1-bit fixed point", DecoderParams(), ufix(1), ""});
    // This case and the next each break one rule: two bits with the right sign, then one bit with
    // the wrong sign.
    cases.push_back({"unsigned 2-bit fixed point", DecoderParams(), ufix(2), "comm:system:inputWdLenNotOne"});
    cases.push_back({"signed 1-bit fixed point", DecoderParams(), sfix(1), "comm:system:inDataTypeNotUFixpt"});
    runInputTypeCases(cases);
}

TEST(DecoderInputType, SoftDecisionsOnThreeBits) {
    // With b = 3 a fixed-point input has to be unsigned, exactly 3 bits wide and without a
    // fraction. Built-in integers are not held to the width: uint8 passes with its 8 bits.
    const DecoderParams soft = DecoderParams().set(5, "3").set(6, "3");
    runInputTypeCases({
        {"ufix3", soft, ufix(3), ""},
        {"ufix4", soft, ufix(4), "comm:system:inWrongSzWhenSoftDecs"},
        {"sfix3", soft, sfix(3), "comm:system:inDataTypeNotUFixpt"},
        {"ufix3 with fraction length 1", soft, ufix(3, 1), "comm:system:inputNotIntFracLenZero"},
        {"ufix3 with a double output", DecoderParams(soft).set(10, "3"), ufix(3),
         "comm:system:fltOutFixptInNotSupported"},
        {"uint8 is a built-in integer", soft, 3, ""},
        {"double", soft, 0, ""},
        {"boolean", soft, 8, "comm:system:inWrongTypeWhenSoftDecs"},
    });
}

TEST(DecoderInputType, Unquantized) {
    const DecoderParams unquantized = DecoderParams().set(5, "1");
    runInputTypeCases({
        {"double", unquantized, 0, ""},
        {"single", unquantized, 1, ""},
        {"int16", unquantized, 4, "comm:system:inWrongTypeWhenUnquant"},
        {"boolean", unquantized, 8, "comm:system:inWrongTypeWhenUnquant"},
    });
    // The output side has its own rule: uint8 is refused there before any input type has been
    // proposed.
    DecoderBlock d(unquantized);
    ready(d);
    EXPECT_EQ(d.proposeOutputType(0, 3), "comm:system:outWrongTypeWhenUnquant");
}

TEST(DecoderInputType, InheritedOutputFollowsTheInput) {
    struct Case {
        DecoderParams params;
        int input;
        int output;
    };
    // With an inherited output, double and single pass straight through, while boolean, int16 and
    // ufix3 inputs all lead to uint8 (3).
    const Case cases[] = {
        {DecoderParams(), 0, 0},
        {DecoderParams(), 1, 1},
        {DecoderParams(), 8, 3},
        {DecoderParams(), 4, 3},
        {DecoderParams().set(5, "3").set(6, "3"), ufix(3), 3},
        {DecoderParams().set(5, "1"), 1, 1},
        {DecoderParams().set(10, "6"), 0, 3},  // set at registration, untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        DecoderBlock d(c.params);
        ready(d);
        EXPECT_EQ(d.proposeInputType(0, c.input), "");
        EXPECT_EQ(d.output(0).dataType, c.output);
    }
}

TEST(DecoderInputType, ErasureAndResetInputsAreDoubleOrBoolean) {
    // With both optional ports on, input 1 is the erasure port and input 2 the reset port.
    const DecoderParams both = DecoderParams().set(9, "1").set(14, "1");
    for (int type : {0, 8}) {
        DecoderBlock d(both);
        ready(d);
        EXPECT_EQ(d.proposeInputType(1, type), "");
        EXPECT_EQ(d.proposeInputType(2, type), "");
    }
    // Two new blocks, since the error of the erasure port would otherwise be returned for the
    // reset port as well.
    DecoderBlock erasure(both);
    ready(erasure);
    EXPECT_EQ(erasure.proposeInputType(1, 2), "dspshared:system:inDataTypeNotDblBool");
    // The space at the end belongs to the argument and is compared too.
    EXPECT_EQ(erasure.firstErrorArgs(), std::vector<std::string>{"erasure "});
    DecoderBlock reset(both);
    ready(reset);
    EXPECT_EQ(reset.proposeInputType(2, 1), "comm:system:resetNotBolOrDbl");
}

TEST(DecoderOutputType, BackPropagation) {
    {
        DecoderBlock d;
        ready(d);
        EXPECT_EQ(d.proposeOutputType(0, 1), "");
        EXPECT_EQ(d.input(0).dataType, 1);  // a floating output gives an open input its type
    }
    {
        DecoderBlock d(DecoderParams().set(5, "3").set(6, "3"));
        ready(d);
        EXPECT_EQ(d.proposeOutputType(0, 3), "");
        EXPECT_EQ(d.input(0).dataType, 3);  // uint8 holds three soft bits
    }
    {
        // int16 is refused as the output type for hard decisions, though it is accepted as their
        // input type.
        DecoderBlock d;
        ready(d);
        EXPECT_EQ(d.proposeOutputType(0, 4), "comm:system:outDataTypeUnsuppHrwd");
    }
    {
        // The same conflict as a double output chosen by parameter 10, met from the other side:
        // here the input is fixed point first and the double output is proposed afterwards.
        DecoderBlock d(DecoderParams().set(5, "3").set(6, "3"));
        ready(d);
        d.record().inputs[0].dataType = ufix(3);  // settled without the block's callback
        EXPECT_EQ(d.proposeOutputType(0, 0), "comm:system:fltOutFixptInNotSupported");
    }
}

TEST(DecoderDefaultTypes, DoubleInputsAndAnOutputByOverride) {
    struct Case {
        int overrideFlag;
        int output;
        const char* error;
    };
    // The override changes the output alone: flag 2 makes it single while all three inputs stay
    // double. Flag 3 is an error, after which the inputs are double all the same and the output is
    // at -1.
    const Case cases[] = {{0, 0, ""}, {1, 0, ""}, {2, 1, ""}, {3, -1, "dspshared:system:scaledDoublesNotSupported"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrideFlag);
        DecoderBlock d(DecoderParams().set(9, "1").set(14, "1"));
        d.settings().dataTypeOverride = c.overrideFlag;
        ready(d);
        EXPECT_EQ(d.setDefaultTypes(), c.error);
        EXPECT_EQ(d.input(0).dataType, 0);
        EXPECT_EQ(d.input(1).dataType, 0);
        EXPECT_EQ(d.input(2).dataType, 0);
        EXPECT_EQ(d.output(0).dataType, c.output);
    }
}

TEST(DecoderInputType, DeviceTypeOneRules) {
    // Makes the hardware description take its device type from the block's settings, which the
    // loop sets to 1.
    installDeviceTypeFiller();
    struct Case {
        const char* what;
        DecoderParams params;
        int overrideFlag;
        int type;
        const char* error;
    };
    // b is 8 here so that uint8 has exactly b bits, which the accepted integer cases depend on.
    const DecoderParams soft = DecoderParams().set(5, "3").set(6, "8");
    const Case cases[] = {
        {"inherited output, uint8 of b bits", soft, 0, 3, ""},
        {"inherited output, int16", soft, 0, 4, "comm:system:inNotFloatOrFixptForInherit"},
        {"inherited output, double", soft, 0, 0, ""},
        {"smallest unsigned output, uint8 of b bits", DecoderParams(soft).set(10, "2"), 0, 3, ""},
        {"smallest unsigned output, double", DecoderParams(soft).set(10, "2"), 0, 0,
         "comm:system:inOutNotBothFixptEmbed"},
        {"smallest unsigned output, double under true doubles", DecoderParams(soft).set(10, "2"), 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecoderBlock d(c.params);
        // Both settings are in place before ready, so registration and the parameter check already
        // see them.
        d.settings().prodHWDeviceType = 1;
        d.settings().dataTypeOverride = c.overrideFlag;
        ready(d);
        EXPECT_EQ(d.proposeInputType(0, c.type), c.error);
    }
    // The filler belongs to the process and not to a block, so leaving it installed would affect
    // later tests. The checks above do not end the test when they fail, so this line is still
    // reached.
    sysobj::host::setProdHWFiller(nullptr);
}

}  // namespace
