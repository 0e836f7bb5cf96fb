// mdlCheckParameters in order, the user mapping vector, and the sine/cosine
// word-length check and type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "params/psk_params.h"
#include "psk_harness.h"

namespace {

using Ids = std::vector<std::string>;
// One id serves every popup parameter in the tables below, so a row's message shows that a popup
// was refused but not which one.
const std::string kPopup = "velshared:system:popupParamInvalid";
const std::string kFailed = "velshared:system:paramCheckFailed";

// An empty expected list means the parameters are accepted. Otherwise the list must match in full,
// so a second message fails the row as surely as a missing one.
struct Case {
    const char* what;
    PskParams params;
    Ids expected;
};

// Checks each row twice, once through sizing and once by calling the check directly, and expects
// the same messages from both.
void run(const std::vector<Case>& cases, int simMode = 0) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PskBlock b(c.params);
        // Must come before initializeSizes, because the check that runs inside it can depend on
        // the mode.
        b.settings().simMode = simMode;
        b.initializeSizes();  // runs mdlCheckParameters first, as the host's sizing does
        EXPECT_EQ(b.errors(), c.expected);
        // Drops the messages from sizing, so the second comparison sees only what the direct call
        // reports.
        b.clearMessages();
        b.checkParameters();
        EXPECT_EQ(b.errors(), c.expected);
    }
}

// Bit output with soft decisions and the noise variance taken from a port. The dialog variance,
// parameter 8, is then not checked, so a value of 0 passes here while the rows that do not combine
// all three settings refuse it.
PskParams bitsLlrFromPort() {
    return PskParams().set(1, "1").set(6, "2").set(7, "2");
}

TEST(PskCheckParameters, OrderAndFirstFailure) {
    // Rows that break two parameters expect a single message, which shows that the check stops at
    // the first failure. The row with output type 12 and M 2.5 also shows the order: it gives the
    // popup message and not the one for M. M = 6 is refused only with bit output, since it is no
    // power of two, and 2147483648 is one more than a 32-bit signed integer holds.
    run({
        {"defaults", PskParams(), {}},
        {"output form 3 ends it", PskParams().set(1, "3").set(2, "4"), {kPopup}},
        // one refusal, one message: the first popup out of its range ends the check
        {"output type before mapping", PskParams().set(5, "12").set(2, "4"), {kPopup}},
        {"output type before decision type", PskParams().set(5, "0").set(6, "4"), {kPopup}},
        {"output type before word-length mode", PskParams().set(5, "0").set(9, "3"), {kPopup}},
        {"mapping alone", PskParams().set(2, "4"), {kPopup}},
        {"boolean with integers", PskParams().set(0, "2").set(5, "11"), {kPopup}},
        {"boolean with bits", PskParams().set(1, "1").set(5, "11"), {}},
        {"invalid output type stops before M", PskParams().set(5, "12").set(0, "2.5"), {kPopup}},
        {"variance source 3", PskParams().set(7, "3"), {kPopup}},
        {"M 6 with bits", PskParams().set(1, "1").set(0, "6"), {"comm:system:bitOutMNotPow2"}},
        {"M 6 binary integers", PskParams().set(0, "6").set(2, "1"), {}},
        {"M 2.5 Gray", PskParams().set(0, "2.5"), {"comm:system:maryWrongTypeOrVal"}},
        {"M 2^31", PskParams().set(0, "2147483648"), {"comm:system:maryTooLarge"}},
        {"phase NaN", PskParams().set(4, "NaN"), {kFailed}},
        {"phase empty", PskParams().set(4, "[]"), {kFailed}},
        {"variance 0, hard integers", PskParams().set(8, "0").set(6, "3").set(7, "2"), {kFailed}},
        {"variance 0, bits hard", PskParams().set(1, "1").set(8, "0"), {kFailed}},
        {"variance 0 from a port", bitsLlrFromPort().set(8, "0"), {}},
        {"word length 1.5 not checked here", PskParams().set(9, "2").set(10, "1.5"), {}},
    });
}

TEST(PskCheckParameters, UserMappingVector) {
    // M is 4, so the vector needs at least four entries. The rows modify copies of these three
    // sets, which grow stricter from integers to hard bits to LLRs.
    const PskParams user = PskParams().set(2, "3").set(0, "4");
    const PskParams userBits = PskParams(user).set(1, "1");
    const PskParams userLlr = PskParams(userBits).set(6, "2");
    // Integer output takes finite real labels, even negative ones or ones above M - 1. Hard bits
    // refuse negative labels, but only after truncation toward zero, so -0.5 counts as 0. LLRs
    // need the first M entries to be a permutation of 0 to M - 1: [0 1 2 4] fails because 4 is
    // outside 0 to 3, while [3 2 0 1 1 1] passes because entries past the fourth are ignored.
    run({
        {"short vector", PskParams(user).set(3, "[0 1 2]"), {"comm:system:userMapVecTooShort"}},
        {"NaN", PskParams(user).set(3, "[0 1 NaN 3]"), {"comm:system:userMapVecNotRealFinite"}},
        {"complex", PskParams(user).set(3, "[0 1 2 3i]"), {"comm:system:userMapVecNotRealFinite"}},
        {"-1 with bits", PskParams(userBits).set(3, "[0 1 -1 3]"), {"comm:system:userMapNegWithBitOut"}},
        {"-0.5 with bits truncates to 0", PskParams(userBits).set(3, "[0 1 -0.5 3]"), {}},
        {"-1 with integers", PskParams(user).set(3, "[0 1 -1 3]"), {}},
        {"labels 5, 7 and 300 with integers", PskParams(user).set(3, "[5 7 300 3]"), {}},
        {"duplicate with LLR", PskParams(userLlr).set(3, "[0 1 1 3]"), {"comm:system:userMapNotPermWhenSoft"}},
        {"label M with LLR", PskParams(userLlr).set(3, "[0 1 2 4]"), {"comm:system:userMapNotPermWhenSoft"}},
        {"duplicate with hard bits", PskParams(userBits).set(3, "[0 1 1 3]"), {}},
        {"permutation with LLR", PskParams(userLlr).set(3, "[3 2 0 1]"), {}},
        {"longer vector, first M a permutation", PskParams(userLlr).set(3, "[3 2 0 1 1 1]"), {}},
        {"not checked with Gray mapping", PskParams().set(0, "4").set(3, "[]"), {}},
    });
}

// The same empty vector is accepted in simulation mode 1 and reported as too short in mode 0, so
// the mode alone decides the result.
TEST(PskCheckParameters, EmptyUserMappingInSimulationMode1) {
    run({{"empty", PskParams().set(2, "3").set(3, "[]"), {}}}, 1);
    run({{"empty", PskParams().set(2, "3").set(3, "[]"), {"comm:system:userMapVecTooShort"}}}, 0);
}

TEST(PskSinCosWordLength, CheckedOnlyInMode2) {
    struct WlCase {
        const char* mode;
        const char* wordLength;
        bool ok;
    };
    // In mode 2 the word length must be a whole number from 2 to 128, and the rows sit on both
    // sides of each limit. In mode 1 the parameter is ignored, so even 1 and 129 pass.
    const WlCase cases[] = {{"2", "1.5", false}, {"2", "129", false}, {"2", "1", false}, {"2", "2", true},
                            {"2", "128", true},  {"1", "1", true},     {"1", "129", true}};
    for (const WlCase& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + ", word length " + c.wordLength);
        PskBlock b(PskParams().set(9, c.mode).set(10, c.wordLength));
        checkSinCosWordLength(b.block());
        // Compares only whether something was reported, not which message.
        EXPECT_EQ(b.errors().empty(), c.ok);
    }
}

TEST(PskSinCosType, FloatingInputKeepsItsTypeWhateverTheLogging) {
    for (int logging : {0, 1}) {
        for (int simMode : {0, 1, 2}) {
            for (int type : {0, 1}) {
                // Word length 129 would be refused by checkSinCosWordLength in mode 2. It is
                // harmless here because a floating-point input returns its own type, whatever the
                // word length says.
                PskBlock b(PskParams().set(9, "2").set(10, "129"));
                b.settings().minMaxOverflowLogging = logging;
                b.settings().simMode = simMode;
                // Sizing has to succeed first, since the next step sets a type on input port 0. It
                // does succeed, because mdlCheckParameters leaves the word length unchecked.
                ASSERT_EQ(b.initializeSizes(), "");
                sysobj::bsSetInputPortDataType(b.block(), 0, type);
                EXPECT_EQ(getSinCosDataTypeId(b.block(), 0), type);
            }
        }
    }
}

TEST(PskSinCosType, FixedPointInputGetsOneIntegerBit) {
    struct TypeCase {
        int inputType;
        const char* mode;
        const char* wordLength;
        int expectedWordLength;
    };
    // Mode 1 takes the word length of the input and ignores the 10 in the dialog: int16 gives 16
    // and int8 gives 8. Mode 2 takes the dialog value, even when it is narrower than the input, as
    // with 24 bits for int32.
    const TypeCase cases[] = {{4, "1", "10", 16}, {2, "1", "10", 8}, {4, "2", "10", 10}, {6, "2", "24", 24}};
    for (const TypeCase& c : cases) {
        PskBlock b(PskParams().set(9, c.mode).set(10, c.wordLength));
        ASSERT_EQ(b.initializeSizes(), "");
        sysobj::bsSetInputPortDataType(b.block(), 0, c.inputType);
        sysobj::host::DataTypeInfo info;
        ASSERT_TRUE(sysobj::host::findDataType(getSinCosDataTypeId(b.block(), 0), info));
        EXPECT_TRUE(info.isSigned);
        EXPECT_EQ(info.wordLength, c.expectedWordLength);
        // One bit is left for the sign and the rest are fraction bits. A 16-bit type has 15 of
        // them and covers -1 up to just below 1.
        EXPECT_EQ(info.fracLength, c.expectedWordLength - 1);
    }
}

}  // namespace
