// The dialog checks, in a table of edge cases: each row changes one or two
// parameters of a valid setting and names the first error expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpm_mod_harness.h"

namespace {

// Each row is checked on a block of its own. The error is the id that registerAndCheck has to
// return, and the empty string means the setting is accepted. The what text is only a label for
// the trace of a failing row.
struct CheckCase {
    const char* what;
    CpmModParams params;
    std::string error;
};

// These four ids are each expected by several rows or for several reasons; ids that belong to a
// single rule are written out in the table.
const std::string kMary = "comm:system:maryNotIntPowTwoNonZero";
const std::string kModIndex = "comm:system:modIndexNotRealNonNeg";
const std::string kPrehistory = "comm:system:symPrehisLengthValuesErr";
const std::string kPopup = "velshared:system:popupParamInvalid";

// Starts from the default parameters and replaces one literal. The result is returned by value,
// copied before the temporary ends, so a row may chain further set calls without touching any
// other row.
CpmModParams with(int index, const std::string& literal) {
    return CpmModParams().set(index, literal);
}

// L 3 with M 4 and a prehistory to try.
CpmModParams prehistory(const std::string& literal) {
    // The matrix has three rows and, as the default sps is 4, four columns. That keeps the
    // coefficients acceptable, so only the prehistory literal can decide the outcome of a row.
    return CpmModParams().set(8, "3").set(12, "[0.25 0.5 0.75 1; 0 0 0 0; 0 0 0 0]").set(13, literal);
}

// The rows sit on both sides of each limit. With M 4 the prehistory takes the odd integers from -3
// to 3, so -3, -1, 1 and 3 pass while 0, 2, 5 and 1.5 are refused. Its length is one value or L -
// 1: with L 3 one or two entries pass and three do not. M itself has to be a power of two of at
// least 2, and 2^31 fails with an id of its own.
TEST(CpmModChecks, TableOfCases) {
    // Parameters 5 to 7 count only for the pulse shapes that use them. The rows that "ignore" them
    // set values refused elsewhere, such as BT 0, which shape 4 rejects and shape 3 accepts.
    const CheckCase cases[] = {
        {"defaults", CpmModParams(), ""},
        {"M 2", with(0, "2"), ""},
        {"M 1", with(0, "1"), kMary},
        {"M 3", with(0, "3"), kMary},
        {"M 6", with(0, "6"), kMary},
        {"M 2^31", with(0, "2147483648"), "comm:system:maryTooLarge"},
        {"input type 3", with(1, "3"), kPopup},
        {"mapping 0", with(2, "0"), kPopup},
        {"pulse shape 6", with(4, "6"), kPopup},
        {"rate option 4", with(11, "4"), kPopup},
        {"output type 3", with(15, "3"), kPopup},
        {"h vector", with(3, "[0.5 0.75]"), ""},
        {"h scalar", with(3, "0.5"), ""},
        {"h zero", with(3, "0"), ""},
        {"h negative entry", with(3, "[0.5 -0.75]"), kModIndex},
        {"h negative scalar", with(3, "-0.5"), kModIndex},
        {"h empty", with(3, "[]"), kModIndex},
        {"h Inf", with(3, "Inf"), kModIndex},
        {"h Inf entry", with(3, "[0.5 Inf]"), kModIndex},
        {"shape 1 ignores p5 to p7", with(4, "1").set(5, "0").set(6, "0").set(7, "2"), ""},
        {"shape 2 ignores p5 to p7", with(4, "2").set(5, "0").set(6, "0").set(7, "2"), ""},
        {"shape 5 ignores p5 to p7", with(4, "5").set(5, "0").set(6, "0").set(7, "2"), ""},
        {"roll-off 0", with(4, "3").set(7, "0"), ""},
        {"roll-off 1", with(4, "3").set(7, "1"), ""},
        {"roll-off 1.5", with(4, "3").set(7, "1.5"), "comm:system:rolloffNotRealSclBinaryVal"},
        {"main lobe 0", with(4, "3").set(6, "0"), "comm:system:mainLobDurNotPosRealIntScl"},
        {"main lobe 1.5", with(4, "3").set(6, "1.5"), "comm:system:mainLobDurNotPosRealIntScl"},
        {"shape 3 ignores BT", with(4, "3").set(5, "0"), ""},
        {"BT 0", with(4, "4").set(5, "0"), "comm:system:btProdNotPosRealScl"},
        {"BT 0.3", with(4, "4").set(5, "0.3"), ""},
        {"L 0", with(8, "0"), "comm:system:pulsLenNotPosRealIntScl"},
        {"L 1.5", with(8, "1.5"), "comm:system:pulsLenNotPosRealIntScl"},
        {"L Inf", with(8, "Inf"), "comm:system:pulsLenNotPosRealIntScl"},
        {"phase offset vector", with(9, "[0 1]"), "comm:system:phsOffNotRealScl"},
        {"phase offset NaN", with(9, "NaN"), "comm:system:phsOffNotRealScl"},
        {"phase offset 2pi + 0.1", with(9, "6.383185307179586"), ""},
        {"sps 0", with(10, "0"), "comm:system:sampPerSymNotPosRealIntScl"},
        {"sps 1.5", with(10, "1.5"), "comm:system:sampPerSymNotPosRealIntScl"},
        {"coefficients of one row", with(12, "[0.25 0.5 0.75 1]"), "comm:system:filtCoefLtSampsSymb"},
        {"coefficients of 3 columns", with(12, "[1 2 3; 4 5 6]"), "comm:system:pulsWrongNumCols"},
        {"coefficients empty", with(12, "[]"), "comm:system:pulsWrongNumCols"},
        {"complex coefficients", with(12, "[1i 0.5 0.75 1; 0 0 0 0]"), "velshared:system:paramCheckFailed"},
        {"sps 1, [c0; c1]", with(10, "1").set(12, "[0.5; 0.25]"), ""},
        {"prehistory of 2 with L 3", prehistory("[1 -1]"), ""},
        {"prehistory of 3 with L 3", prehistory("[1 -1 1]"), kPrehistory},
        {"scalar prehistory with L 3", prehistory("3"), ""},
        {"scalar prehistory with L 1", with(13, "-3"), ""},
        {"prehistory of 2 with L 1", with(13, "[1 1]"), kPrehistory},
        {"prehistory -3 -1", prehistory("[-3 -1]"), ""},
        {"prehistory 1 3", prehistory("[1 3]"), ""},
        {"prehistory 0", prehistory("0"), kPrehistory},
        {"prehistory 2", prehistory("[1 2]"), kPrehistory},
        {"prehistory 5", prehistory("5"), kPrehistory},
        {"prehistory 1.5", prehistory("1.5"), kPrehistory},
        {"prehistory empty", prehistory("[]"), kPrehistory},
        {"output buffer ICs, a vector", with(14, "[0 0 0 0]"), ""},
        {"output buffer ICs, complex", with(14, "1i"), ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new block for each row keeps the errors recorded by one row out of the count of the
        // next.
        CpmModBlock b(c.params);
        EXPECT_EQ(b.registerAndCheck(), c.error);
        // The id comparison above does not show how many errors were recorded. This line holds the
        // checks to one at most, so a new check must not run on after an earlier one has failed.
        EXPECT_LE(b.errors().size(), 1u);
    }
}

// The id tested here is a general one that names no parameter, so the message text has to carry
// the index and the dialog name. The checks are called directly, without registration before them.
TEST(CpmModChecks, ComplexCoefficientsNameTheField) {
    CpmModBlock b(with(12, "[1i 0.5 0.75 1; 0 0 0 0]"));
    EXPECT_EQ(b.checkParameters(), "velshared:system:paramCheckFailed");
    EXPECT_NE(b.firstErrorText().find("Parameter 12 (Pulse-shaping filter coefficients)"), std::string::npos)
        << b.firstErrorText();
}

// Simulation mode 1 leaves empty values to the run: the prehistory and
// coefficient checks are skipped.
TEST(CpmModChecks, SimulationMode1SkipsEmptyValues) {
    // Outside simulation mode 1 the same empty literals are refused, as the table shows: index 12
    // gives pulsWrongNumCols and index 13 the prehistory error.
    for (int index : {12, 13}) {
        SCOPED_TRACE(index);
        CpmModBlock b(with(8, "3").set(index, "[]"));
        // The mode has to be set before registerAndCheck, since the checks run inside that call.
        b.settings().simMode = 1;
        EXPECT_EQ(b.registerAndCheck(), "");
    }
}

// Pins what registration leaves behind. The value -1 marks what is still open: a period, for
// example, stays -1 until a sample time is proposed, and the number of work vectors is known only
// once the widths are set.
TEST(CpmModSizing, PortsAndSettings) {
    CpmModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    // The counts are asserted, not just expected, because the lines below index port 0 on both
    // sides.
    ASSERT_EQ(b.record().inputs.size(), 1u);
    ASSERT_EQ(b.record().outputs.size(), 1u);
    const auto& in = b.input(0);
    EXPECT_EQ(in.frame, -1);
    EXPECT_EQ(in.dataType, -1);
    EXPECT_EQ(in.complexity, 0);
    EXPECT_EQ(in.period, -1.0);
    EXPECT_EQ(in.directFeedThrough, 1);
    EXPECT_EQ(in.optimOpts, 1);
    EXPECT_EQ(in.requiredContiguous, 1);
    const auto& out = b.output(0);
    EXPECT_EQ(out.frame, -1);
    EXPECT_EQ(out.complexity, 1);
    EXPECT_EQ(out.period, -1.0);
    EXPECT_EQ(out.optimOpts, 1);
    // Unlike the input type, the output type is already settled here: the default popup value 1
    // gives type 0.
    EXPECT_EQ(out.dataType, 0);
    EXPECT_EQ(b.record().options, 0x25281002u);
    EXPECT_EQ(b.record().numSampleTimes, -1);
    EXPECT_EQ(b.record().numDWork, -1);
    EXPECT_EQ(b.record().simStateCompliance, 1);
    EXPECT_EQ(b.record().userData, nullptr);
    EXPECT_TRUE(b.record().orvcg);
    // One entry for each of the 16 dialog parameters; a parameter added to the dialog changes this
    // count. None of them may be tunable.
    ASSERT_EQ(b.record().tunable.size(), 16u);
    for (int t : b.record().tunable) {
        EXPECT_EQ(t, 0);
    }
    for (const char* callback : {"zabFunction", "mdlInitializeSampleTimes", "mdlSetInputPortFrameData",
                                 "mdlSetDefaultPortDimensionInfo", "mdlSetInputPortDataType"}) {
        EXPECT_TRUE(b.exports(callback)) << callback;
    }
    // The output type comes from the dialog during registration, so these two callbacks are
    // expected to be absent.
    EXPECT_FALSE(b.exports("mdlSetOutputPortDataType"));
    EXPECT_FALSE(b.exports("mdlSetDefaultPortDataTypes"));
}

// Without an override (0) the popup decides: 1 gives type 0 and 2 gives type 1. Override 1 forces
// type 0 and override 2 forces type 1, whatever the popup says. Override 3 is refused and leaves
// the type at -1.
TEST(CpmModSizing, OutputTypeByDialogAndOverride) {
    struct Case {
        int popup;
        int overrideFlag;
        int dataType;
        std::string error;
    };
    const Case cases[] = {
        {1, 0, 0, ""}, {2, 0, 1, ""}, {1, 1, 0, ""}, {2, 1, 0, ""}, {1, 2, 1, ""}, {2, 2, 1, ""},
        {1, 3, -1, "dspshared:system:scaledDoublesNotSupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.popup) + "/" + std::to_string(c.overrideFlag));
        CpmModBlock b(with(15, std::to_string(c.popup)));
        // Has to come before initializeSizes, which works out the output type from both the popup
        // and this setting.
        b.settings().dataTypeOverride = c.overrideFlag;
        EXPECT_EQ(b.initializeSizes(), c.error);
        ASSERT_EQ(b.record().outputs.size(), 1u);
        EXPECT_EQ(b.output(0).dataType, c.dataType);
        // The override's error does not end registration.
        EXPECT_TRUE(b.record().orvcg);
        EXPECT_EQ(b.record().options, 0x25281002u);
    }
}

}  // namespace
