// The dialog checks in their order, each failure with the block's own
// message; the first failure ends the call and is its only message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpm_harness.h"

namespace {

// One row of a check table. Rows that leave out the last member get simulation mode 0, so only the
// cases about mode 1 write it.
struct CheckCase {
    const char* what;
    CpmParams params;
    std::string error;  // "" when the dialog passes
    int simMode = 0;
};

// Written out in full because it lies outside the "comm:system:" prefix that comm() adds.
const std::string kPopup = "velshared:system:popupParamInvalid";

// Turns a short name into the full identifier: comm("maryTooLarge") gives
// "comm:system:maryTooLarge".
std::string comm(const char* id) {
    return std::string("comm:system:") + id;
}

// Changes only the pulse shape. The BT product, main lobe and roll-off keep defaults that pass, so
// a refusal comes from what the row sets on top.
CpmParams pulse(int shape) {
    return CpmParams().set(3, std::to_string(shape));
}
// With L 3 the prehistory may be a scalar or L - 1 = 2 values. M stays 4, so each value must be
// one of -3, -1, 1 and 3.
CpmParams pulseLength3(const std::string& prehistory) {
    return CpmParams().set(7, "3").set(12, prehistory);
}

// Each row gets a fresh block, so no message or setting carries over to the next. The mode must be
// set before registerAndCheck, which runs the checks that depend on it. The count of at most one
// message catches a check that carries on after the first failure, which the returned identifier
// alone would not show.
void runCases(const std::vector<CheckCase>& cases) {
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmBlock b(c.params);
        b.settings().simMode = c.simMode;
        EXPECT_EQ(b.registerAndCheck(), c.error);
        EXPECT_LE(b.errors().size(), 1u);
    }
}

// M must be a power of two from 2 to 2^30. 2^31 = 2147483648 is a power of two as well but no
// longer fits a signed 32-bit integer, so it gets its own message. The default prehistory of 1 is
// a valid symbol for every M accepted here, so the passing rows need no other change.
TEST(CpmChecks, AlphabetSize) {
    runCases({
        {"M 1", CpmParams().set(0, "1"), comm("maryNotIntPowTwoNonZero")},
        {"M 3", CpmParams().set(0, "3"), comm("maryNotIntPowTwoNonZero")},
        {"M 6", CpmParams().set(0, "6"), comm("maryNotIntPowTwoNonZero")},
        {"M 2", CpmParams().set(0, "2"), ""},
        {"M 8", CpmParams().set(0, "8"), ""},
        {"M 2^30", CpmParams().set(0, "1073741824"), ""},
        {"M 2^31", CpmParams().set(0, "2147483648"), comm("maryTooLarge")},
        {"M 2^40", CpmParams().set(0, "1099511627776"), comm("maryTooLarge")},
    });
}

TEST(CpmChecks, ModulationIndex) {
    // The sign and finiteness test comes before the phase grid test: [0.5 -0.75] with P 4 is also
    // off the grid (-0.75 * 4 / 2 = -1.5), yet this message is expected. The passing pair needs P
    // 8, which gives 2 and 3; P 4 would give 1.5 for 0.75.
    const std::string wrong = comm("modIndexNotRealNonNeg");
    runCases({
        {"h 0.5", CpmParams(), ""},
        {"h 0", CpmParams().set(15, "0"), ""},
        {"h [0.5 0.75], P 8", CpmParams().set(15, "[0.5 0.75]").set(16, "8"), ""},
        {"h -0.5", CpmParams().set(15, "-0.5"), wrong},
        {"h [0.5 -0.75]", CpmParams().set(15, "[0.5 -0.75]"), wrong},
        {"h empty", CpmParams().set(15, "[]"), wrong},
        {"h Inf", CpmParams().set(15, "Inf"), wrong},
        {"h NaN", CpmParams().set(15, "NaN"), wrong},
        {"h [0.5 Inf]", CpmParams().set(15, "[0.5 Inf]"), wrong},
        {"h complex", CpmParams().set(15, "0.5i"), wrong},
    });
}

// P must put every index on its phase grid: h P / 2 a whole number. For
// h = p / q in lowest terms, a multiple of 2q when p is odd, of q when p is
// even.
TEST(CpmChecks, ModulationIndexOnThePhaseGrid) {
    // Worked values of h P / 2: 0.35 with P 40 gives 7 and passes, with P 20 it gives 3.5 and
    // fails. One index off the grid is enough to refuse a vector: with P 16, 0.25 gives 2 but
    // 0.3125 gives 2.5.
    const std::string off = comm("modIndexNotOnPhaseGrid");
    const auto hp = [](const char* h, const char* p) { return CpmParams().set(15, h).set(16, p); };
    // The last row depends on the order of checks: P 0 makes h P / 2 = 0, a whole number, so the
    // grid test alone would let it pass.
    runCases({
        {"h 1/2, P 4", hp("0.5", "4"), ""},
        {"h 1/2, P 8", hp("0.5", "8"), ""},
        {"h 1/2, P 2", hp("0.5", "2"), off},
        {"h 1/2, P 1", hp("0.5", "1"), off},
        {"h 1/2, P 6", hp("0.5", "6"), off},
        {"h 1/3, P 6", hp("0.3333333333333333", "6"), ""},
        {"h 1/3, P 3", hp("0.3333333333333333", "3"), off},
        {"h 2/3, P 3", hp("0.6666666666666666", "3"), ""},
        {"h 0.35, P 40", hp("0.35", "40"), ""},
        {"h 0.35, P 20", hp("0.35", "20"), off},
        {"h 0, P 1", hp("0", "1"), ""},
        {"h 2, P 1", hp("2", "1"), ""},
        {"multi-h [4/16 5/16], P 32", hp("[0.25 0.3125]", "32"), ""},
        {"multi-h [4/16 5/16], P 16", hp("[0.25 0.3125]", "16"), off},
        {"multi-h [1/2 3/4], P 4", hp("[0.5 0.75]", "4"), off},
        {"M 2 and L 3 change nothing", hp("0.5", "2").set(0, "2").set(7, "3").set(12, "1"), off},
        {"a bad P is refused first", hp("0.5", "0"), comm("modIndexDenNotPosRealIntScl")},
    });
}

// A pulse parameter is tested only for the shape that uses it: BT for shape 4, main lobe and
// roll-off for shape 3. The rows that ignore them pass values that those shapes refuse. Roll-off
// may take both ends of its range, 0 and 1.
TEST(CpmChecks, PulseShapeParameters) {
    runCases({
        {"shape 1 ignores p4 to p6", pulse(1).set(4, "-1").set(5, "0").set(6, "2"), ""},
        {"shape 2 ignores p4 to p6", pulse(2).set(4, "-1").set(5, "0").set(6, "2"), ""},
        {"shape 5 ignores p4 to p6", pulse(5).set(4, "-1").set(5, "0").set(6, "2"), ""},
        {"raised cosine, roll-off 0", pulse(3).set(6, "0"), ""},
        {"raised cosine, roll-off 1", pulse(3).set(6, "1"), ""},
        {"raised cosine, roll-off 1.5", pulse(3).set(6, "1.5"), comm("rolloffNotRealSclBinaryVal")},
        {"raised cosine, main lobe 0", pulse(3).set(5, "0"), comm("mainLobDurNotPosRealIntScl")},
        {"raised cosine, main lobe 1.5", pulse(3).set(5, "1.5"), comm("mainLobDurNotPosRealIntScl")},
        {"Gaussian, BT 0", pulse(4).set(4, "0"), comm("btProdNotPosRealScl")},
        {"Gaussian, BT 0.3", pulse(4), ""},
        {"Gaussian ignores a bad roll-off", pulse(4).set(6, "2"), ""},
    });
}

// The first and last rows hold two bad values each and so fix the order: the popups are tested
// before M, and L before D. Moving a check in the block changes which message these rows see.
TEST(CpmChecks, ScalarsInOrder) {
    runCases({
        {"popup out of range before p0", CpmParams().set(17, "6").set(0, "3"), kPopup},
        {"output type 3", CpmParams().set(1, "3"), kPopup},
        {"mapping 0", CpmParams().set(2, "0"), kPopup},
        {"pulse shape 6", pulse(6), kPopup},
        {"rate option 4", CpmParams().set(10, "4"), kPopup},
        {"L 0", CpmParams().set(7, "0"), comm("pulsLenNotPosRealIntScl")},
        {"phase offset complex", CpmParams().set(8, "1i"), comm("phsOffNotRealScl")},
        {"phase offset Inf", CpmParams().set(8, "Inf"), comm("phsOffNotRealScl")},
        {"sps 0", CpmParams().set(9, "0"), comm("sampPerSymNotPosRealIntScl")},
        {"D 0", CpmParams().set(14, "0"), comm("tracebkNotPosRealIntScl")},
        {"D 2.5", CpmParams().set(14, "2.5"), comm("tracebkNotPosRealIntScl")},
        {"P 0", CpmParams().set(16, "0"), comm("modIndexDenNotPosRealIntScl")},
        {"first failure only: L 0 and D 0", CpmParams().set(7, "0").set(14, "0"), comm("pulsLenNotPosRealIntScl")},
    });
}

// The matrix needs sps columns and at least two rows, with a separate message for each rule. The
// columns here are counted against the default sps of 4.
TEST(CpmChecks, PulseCoefficients) {
    runCases({
        {"one row of sps", CpmParams().set(11, "[1 1 1 1]"), comm("filtCoefLtSampsSymb")},
        {"three columns for sps 4", CpmParams().set(11, "[1 1 1; 1 1 1]"), comm("pulsWrongNumCols")},
        {"complex coefficients", CpmParams().set(11, "[1 1 1 1i; 0 0 0 0]"), "velshared:system:paramCheckFailed"},
        {"three rows", CpmParams().set(11, "[1 1 1 1; 1 1 1 1; 0 0 0 0]"), ""},
    });
}

// Values must be odd and within +-(M - 1), so M 4 allows -3, -1, 1 and 3, and M 2 only -1 and 1. A
// scalar is accepted for every L tried, even L 1, where L - 1 would be 0. The pair [1 2] shows
// that values after the first are tested too.
TEST(CpmChecks, Prehistory) {
    const std::string wrong = comm("symPrehisLengthValuesErr");
    runCases({
        {"scalar, L 1", CpmParams(), ""},
        {"scalar, L 3", pulseLength3("-1"), ""},
        {"two values, L 3", pulseLength3("[1 -3]"), ""},
        {"three values, L 3", pulseLength3("[1 -3 1]"), wrong},
        {"not integer", pulseLength3("[1 0.5]"), wrong},
        {"M 4: -3", CpmParams().set(12, "-3"), ""},
        {"M 4: -1", CpmParams().set(12, "-1"), ""},
        {"M 4: 3", CpmParams().set(12, "3"), ""},
        {"M 4: 0 (parity)", CpmParams().set(12, "0"), wrong},
        {"M 4: 2 (parity)", CpmParams().set(12, "2"), wrong},
        {"M 4: 5 (range)", CpmParams().set(12, "5"), wrong},
        {"M 4: -5 (range)", CpmParams().set(12, "-5"), wrong},
        {"M 2: 3 (range)", CpmParams().set(0, "2").set(12, "3"), wrong},
        {"second value wrong", pulseLength3("[1 2]"), wrong},
    });
}

// In simulation mode 1 an empty value may stand for one not known yet.
TEST(CpmChecks, SimulationModeOne) {
    // Only the test of the empty value itself is skipped; D and P, set wrong beside it, are still
    // refused. The mode 0 rows show the same values failing. There an empty matrix gets the column
    // message, not the one about too few rows.
    runCases({
        {"empty prehistory skipped", CpmParams().set(12, "[]"), "", 1},
        {"empty prehistory, D still checked", CpmParams().set(12, "[]").set(14, "0"), comm("tracebkNotPosRealIntScl"),
         1},
        {"empty prehistory, P still checked", CpmParams().set(12, "[]").set(16, "0"),
         comm("modIndexDenNotPosRealIntScl"), 1},
        {"empty prehistory in mode 0", CpmParams().set(12, "[]"), comm("symPrehisLengthValuesErr"), 0},
        {"empty coefficients skipped", CpmParams().set(11, "[]"), "", 1},
        {"empty coefficients in mode 0", CpmParams().set(11, "[]"), comm("pulsWrongNumCols"), 0},
    });
}

}  // namespace
