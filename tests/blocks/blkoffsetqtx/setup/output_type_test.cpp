// The output type from the dialog's code (and fixed-point settings) at
// sizing, the checks of mdlCheckParameters in order, and the override.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oqpsk_mod_harness.h"
#include "velshared/datatypes.h"
#include "velshared/wordlength.h"

namespace {

const std::string kUnsupported = "dspshared:system:dataTypeUnsupported";

// One dialog setting and what sizing makes of it. A refused row leaves the output type at -1, the
// same value as an inherited type, so the error id is what tells the two apart.
struct SizingCase {
    std::string name;
    OqpskModParams params;
    int override;
    std::string error;  // of mdlInitializeSizes
    int type;           // the output's type after sizing (-3: the fixed-point id below)
};

// Runs mdlInitializeSizes alone, without mdlCheckParameters. That is why code 1.5 gives no error
// here and just leaves the type open, while a code that is not an integer is refused by the checks
// in the next test. An override of doubles or singles wins over the dialog's code, fixed point
// included.
TEST(OutputType, CodesAtSizing) {
    const OqpskModParams fix = OqpskModParams().set(3, "-2");
    const SizingCase cases[] = {
        {"-1 inherited", OqpskModParams().set(3, "-1"), 0, "", -1},
        {"0 double", OqpskModParams().set(3, "0"), 0, "", 0},
        {"1 single", OqpskModParams().set(3, "1"), 0, "", 1},
        {"2 int8", OqpskModParams().set(3, "2"), 0, "", 2},
        {"4 int16", OqpskModParams().set(3, "4"), 0, "", 4},
        {"6 int32", OqpskModParams().set(3, "6"), 0, "", 6},
        {"3 refused", OqpskModParams().set(3, "3"), 0, kUnsupported, -1},
        {"5 refused", OqpskModParams().set(3, "5"), 0, kUnsupported, -1},
        {"-3 refused", OqpskModParams().set(3, "-3"), 0, kUnsupported, -1},
        {"not an integer", OqpskModParams().set(3, "1.5"), 0, "", -1},
        {"fixed point, best precision", fix, 0, "", -3},
        {"fixed point, fraction length -3", OqpskModParams(fix).set(5, "2").set(6, "-3"), 0, "", -1},
        {"fixed point, word length 1", OqpskModParams(fix).set(4, "1"), 0, "comm:system:outWdLenNotIntGE2", -1},
        {"true doubles on int8", OqpskModParams().set(3, "2"), 1, "", 0},
        {"true singles on fixed point", fix, 2, "", 1},
        {"true singles on double", OqpskModParams().set(3, "0"), 2, "", 1},
        {"scaled doubles", OqpskModParams().set(3, "4"), 3, "dspshared:system:scaledDoublesNotSupported", -1},
    };
    for (const SizingCase& c : cases) {
        SCOPED_TRACE(c.name);
        OqpskModBlock b(c.params);
        // The override has to be in place before sizing, which is where the output type is
        // settled.
        b.settings().dataTypeOverride = c.override;
        EXPECT_EQ(b.initializeSizes(), c.error);
        int expected = c.type;
        // The id of a fixed-point type is handed out at run time and cannot stand in the table, so
        // -3 marks the row and is replaced here. It does not clash with the row for dialog code
        // -3, which expects -1.
        if (c.type == -3) {
            // With 16 signed bits, -1.0 fits at fraction length 15: -1.0 times 32768 is -32768,
            // the lowest 16-bit value. One more fraction bit would overflow.
            const int fl = VELSimCommon::dspComputeBestPrecFracLength(-1.0, 16, 1);
            EXPECT_EQ(fl, 15);
            // Asking again for the same attributes must give the id that the block obtained during
            // sizing, or the comparison below fails.
            expected = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(b.block(), 1, 16, fl, 2);
            EXPECT_EQ(VELSimCommon::dspGetDataTypeWordLength(b.block(), expected), 16);
        }
        EXPECT_EQ(b.output(0).dataType, expected);
    }
}

struct CheckCase {
    std::string name;
    OqpskModParams params;
    std::string error;
};

// The checks and sizing split the work on the type code: -4 is refused here, while 3 and -3 pass
// here and are refused at sizing. Word length counts only for code -2, and fraction length only
// when its mode is 2 as well, so bad values in unused fields must pass.
TEST(OutputType, CheckParametersInOrder) {
    const OqpskModParams fix = OqpskModParams().set(3, "-2");
    const CheckCase cases[] = {
        {"defaults", {}, ""},
        {"input type 3", OqpskModParams().set(0, "3"), "velshared:system:popupParamInvalid"},
        {"rate options 4", OqpskModParams().set(2, "4"), "velshared:system:popupParamInvalid"},
        {"fraction-length mode 3", OqpskModParams().set(5, "3"), "velshared:system:popupParamInvalid"},
        {"complex offset", OqpskModParams().set(1, "1+2i"), "velshared:system:paramCheckFailed"},
        {"code not an integer", OqpskModParams().set(3, "0.5"), "comm:system:outNotIntScalar"},
        {"code a vector", OqpskModParams().set(3, "[0 1]"), "comm:system:outNotIntScalar"},
        {"code -4", OqpskModParams().set(3, "-4"), kUnsupported},
        {"code 3 passes here", OqpskModParams().set(3, "3"), ""},
        {"code -3 passes here", OqpskModParams().set(3, "-3"), ""},
        {"word length 1", OqpskModParams(fix).set(4, "1"), "comm:system:outWdLenNotIntGE2"},
        {"word length 2.5", OqpskModParams(fix).set(4, "2.5"), "comm:system:outWdLenNotIntGE2"},
        {"fraction length 1.5", OqpskModParams(fix).set(5, "2").set(6, "1.5"), "comm:system:outFracLenNotInt"},
        {"fraction length -3 passes", OqpskModParams(fix).set(5, "2").set(6, "-3"), ""},
        {"fraction length unused in mode 1", OqpskModParams(fix).set(6, "1.5"), ""},
        {"word length unused for double", OqpskModParams().set(4, "1"), ""},
    };
    // The checks are called on a fresh block without registration, so no error from sizing can mix
    // with the expected id.
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        OqpskModBlock b(c.params);
        EXPECT_EQ(b.checkParameters(), c.error);
    }
}

// In simulation mode 1 an empty field is skipped by the checks and leaves
// the type open.
TEST(OutputType, EmptyFieldsInSimulationModeOne) {
    OqpskModBlock b(OqpskModParams().set(3, "[]"));
    // The mode is set before registration because both sizing and the checks run inside
    // registerAndCheck. The first block has an empty type code, the second a fixed-point code with
    // an empty word length; both must end with type -1.
    b.settings().simMode = 1;
    EXPECT_EQ(b.registerAndCheck(), "");
    EXPECT_EQ(b.output(0).dataType, -1);
    OqpskModBlock f(OqpskModParams().set(3, "-2").set(4, "[]"));
    f.settings().simMode = 1;
    EXPECT_EQ(f.registerAndCheck(), "");
    EXPECT_EQ(f.output(0).dataType, -1);
}

}  // namespace
