// Dialog checks and data-type rules of the M-PAM demodulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "pam_block.h"

namespace {

// An empty error means the dialog must pass, "any" accepts whichever identifier is raised, and
// other text must match exactly.
struct CheckCase {
    const char* name;
    PamDialog dialog;
    std::string error;
};

// The rows work in contrasting pairs. M = 6 is even but no power of two, so it passes for plain
// integers and fails for bits or Gray mapping. M = 2^30 passes while 2^31 is too large. A power of
// -1 is ignored until parameter 3 selects it.
TEST(PamChecks, DialogChecksInOrder) {
    const std::vector<CheckCase> cases = {
        {"M = 6 bits", PamDialog().set(0, "6").set(1, "1"), "comm:system:bitOutMNotPow2"},
        {"M = 6 integers", PamDialog().set(0, "6"), ""},
        {"M = 6 Gray integers", PamDialog().set(0, "6").set(2, "2"), "comm:system:grayMNotPow2"},
        {"M = 5 integers", PamDialog().set(0, "5"), "comm:system:maryNotEvenGE2"},
        {"M = 0 integers", PamDialog().set(0, "0"), "comm:system:maryNotEvenGE2"},
        {"M = 2^31", PamDialog().set(0, "2147483648"), "comm:system:maryTooLarge"},
        {"M = 2^40 bits", PamDialog().set(0, "1099511627776").set(1, "1"), "comm:system:maryTooLarge"},
        {"M = 2^30 passes", PamDialog().set(0, "1073741824"), ""},
        {"output form popup 3", PamDialog().set(1, "3"), "any"},
        {"sum mode popup 4", PamDialog().set(15, "4"), "any"},
        {"minimum distance 0", PamDialog().set(4, "0"), "any"},
        {"average power -1 unused", PamDialog().set(5, "-1"), ""},
        {"average power -1 used", PamDialog().set(3, "2").set(5, "-1"), "any"},
        {"peak power 0 used", PamDialog().set(3, "3").set(6, "0"), "any"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh block per row keeps one row's error from reaching the next.
        PamBlock b(c.dialog);
        const std::string error = b.registerAndCheck();
        if (std::string(c.error) == "any") {
            EXPECT_NE(error, "");
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(PamChecks, EmptyMPassesInSimulationMode1) {
    PamBlock b(PamDialog().set(0, "[]"));
    b.settings().simMode = 1;
    EXPECT_EQ(b.registerAndCheck(), "");
}

// The dialog alone is acceptable, so the checks must pass first. The conflict appears only once
// propagation proposes a signed 16-bit fixed-point input.
TEST(PamChecks, FloatingOutputOnFixedPointInputIsRefused) {
    PamBlock b(PamDialog().set(8, "3"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputType(0, sysobj::host::registerFixptType(true, 16, 14)),
              "comm:system:fltOutNonFltInNotSupport");
}

// Indices of 512 levels run from 0 to 511 and need 9 bits, while uint8 has 8. Those are the last
// two error arguments, available length before required length.
TEST(PamChecks, Uint8OutputCannotHoldIndicesOf512Levels) {
    PamBlock b(PamDialog().set(0, "512").set(8, "6"));
    EXPECT_EQ(b.registerAndCheck(), "comm:system:outWrdLenTooSmallForRange");
    EXPECT_EQ(b.firstErrorArgs(),
              (std::vector<std::string>{"Parameter 8 (Output data type, integer output)", "8", "9"}));
}

}  // namespace

namespace {

// Flag 0 keeps the dialog's uint8 (type 3), flag 1 gives double (type 0) and flag 2 single (type
// 1). Flag 3 is refused, so its type of -1 is a filler that is not compared.
TEST(PamChecks, DataTypeOverrideReplacesTheDialogOutputType) {
    struct Row {
        int flag;
        int type;
        std::string error;
    };
    for (const Row& r : {Row{0, 3, ""}, Row{1, 0, ""}, Row{2, 1, ""},
                         Row{3, -1, "dspshared:system:scaledDoublesNotSupported"}}) {
        SCOPED_TRACE(r.flag);
        PamBlock b(PamDialog().set(8, "6"));  // uint8
        // The override has to be in place before registerAndCheck, which settles the output type
        // read below.
        b.settings().dataTypeOverride = r.flag;
        EXPECT_EQ(b.registerAndCheck(), r.error);
        if (r.error.empty()) {
            EXPECT_EQ(b.output(0).dataType, r.type);
        }
    }
}

}  // namespace
