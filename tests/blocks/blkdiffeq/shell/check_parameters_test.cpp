// The ordered dialog checks: single changes to a valid dialog, in the order
// of the steps, each giving its message or passing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "diffeq/filter_params.h"
#include "filter_fixture.h"

namespace {

// firstErrorId gives an empty string when nothing was reported, so a passing row compares with
// this.
constexpr const char* kPass = "";
// For popup parameters whose value is not in their list: 0, 1, 2 and 13 in the first step, 49 and
// 50 near the end.
constexpr const char* kPopup = "velshared:system:popupParamInvalid";
// Shared by the checks of initial conditions, dialog coefficients and the mode settings, so the id
// alone does not tell which parameter failed; the rows add the first argument for that.
constexpr const char* kChecker = "velshared:system:paramCheckFailed";
// For the word lengths of coefficients, states, product output and accumulator; the rows show 1,
// 129 and 200 refused. Section, tap-sum, multiplicand and filter-object word lengths have ids of
// their own.
constexpr const char* kWordLen = "dspshared:system:sgnFixptWdLenWrong1";
// Given for a value that is not an integer and also for one out of bounds: for parameter 36 both
// 1.5 and 2000 are refused, while -1024 is accepted.
constexpr const char* kFracLen = "dspshared:system:fixptFracLenNotInt1";

// One change, or a few, to a dialog that passes. Only the first message is compared, so a failing
// row also proves that no earlier step objected to its dialog.
struct CheckCase {
    const char* what;
    // Parameter number and the literal to enter for it. An empty list tests the starting dialog
    // itself.
    std::vector<std::pair<int, const char*>> changes;
    const char* error;
    // Null skips the comparison. The argument matters most where parameters share an id, as 35,
    // 38, 41 and 44 do with kWordLen.
    const char* firstArg = nullptr;  // the message's first argument, when it names the step
    // Among the rows, mode 1 lets an empty section matrix pass, while an empty numerator,
    // denominator or list of scale values is still refused.
    int simMode = 0;
};

// Filter configurations the cases start from.
const std::vector<std::pair<int, const char*>> kSos = {{1, "3"}, {2, "5"}};
// Filter type 1 with structure 7, whose rows reach the tap-sum checks. FIR structure 0 passes even
// with a tap-sum mode of NaN, because it skips them.
const std::vector<std::pair<int, const char*>> kFirSym = {{1, "1"}, {2, "7"}};

// Puts a row's changes after the configuration they start from, so they are applied last. The base
// arrives by value, so kSos and kFirSym stay unchanged for the next row.
std::vector<std::pair<int, const char*>> with(std::vector<std::pair<int, const char*>> base,
                                              std::vector<std::pair<int, const char*>> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// The static table is built on the first call, which comes from a running test, so kSos and
// kFirSym are already initialized. A table at namespace scope would depend on being defined below
// them.
const std::vector<CheckCase>& cases() {
    // Many rows come in pairs: a bad value that is refused, and the same value passing because
    // another setting makes the parameter irrelevant. Coefficient fraction length 1.5 fails in the
    // default mode and passes once parameter 34 is 1. Others sit on a rule's edge: a section
    // matrix must have five rows, and two sections accept three scale values but not two. The last
    // rows break two steps at once; word length 1 with rounding 8 must report the word length,
    // whose step comes first.
    static const std::vector<CheckCase> all = {
        {"the valid dialog", {}, kPass},
        // 1. popups, then the two configurations no filter supports
        {"source 4", {{0, "4"}}, kPopup, "Parameter 0 (Coefficient source)"},
        {"type 4", {{1, "4"}}, kPopup, "Parameter 1 (Filter type)"},
        {"structure 9", {{2, "9"}}, kPopup, "Parameter 2 (Structure)"},
        {"input processing 0", {{13, "0"}}, kPopup, "Parameter 13 (Input processing)"},
        {"sections from ports", {{0, "2"}, {1, "3"}}, "dsp:system:sosCoeffsFromPortsNotAllowed",
         "Parameter 1 (Filter type)"},
        {"FIR direct form I", {{1, "1"}, {2, "2"}}, "dsp:system:invalidFirFiltStruct", "Parameter 1 (Filter type)"},
        {"FIR direct form II transposed", {{1, "1"}, {2, "5"}}, "dsp:system:invalidFirFiltStruct"},
        {"FIR symmetric", kFirSym, kPass},
        {"FIR lattice", {{1, "1"}, {2, "6"}}, kPass},
        // 2. initial conditions
        {"NaN initial condition", {{10, "NaN"}}, kChecker, "Parameter 10 (Initial conditions)"},
        {"DF1 reads 11 and 12, not 10", {{2, "2"}, {10, "NaN"}}, kPass},
        {"DF1 numerator initial condition Inf", {{2, "2"}, {11, "Inf"}}, kChecker, "Parameter 11 (Numerator initial conditions)"},
        {"DF1T denominator initial condition NaN", {{2, "3"}, {12, "NaN"}}, kChecker,
         "Parameter 12 (Denominator initial conditions)"},
        {"complex initial conditions", {{10, "[1+1i 2]"}}, kPass},
        // 3. dialog coefficients
        {"ports check no coefficient", {{0, "2"}, {5, "[]"}, {6, "[0 1]"}}, kPass},
        {"empty numerator", {{5, "[]"}}, kChecker, "Parameter 5 (Numerator coefficients)"},
        {"empty numerator, simulation mode 1", {{5, "[]"}}, kChecker, "Parameter 5 (Numerator coefficients)", 1},
        {"numerator matrix", {{5, "[1 2; 3 4]"}}, kChecker, "Parameter 5 (Numerator coefficients)"},
        {"a0 = 0", {{6, "[0 1]"}}, "dsp:system:firstDenCoeffZero", "Parameter 6 (Denominator coefficients)"},
        {"a0 = 0+1i", {{6, "[1i 1]"}}, kPass},
        {"empty denominator, simulation mode 1", {{6, "[]"}}, kChecker, "Parameter 6 (Denominator coefficients)", 1},
        {"six-row section matrix", with(kSos, {{8, "[1; 2; 3; 4; 5; 6]"}}), "dsp:system:sosMatNotMx6",
         "Parameter 8 (Section matrix)"},
        {"two sections, two scale values", with(kSos, {{8, "[1 1; 2 2; 3 3; 4 4; 5 5]"}}),
         "dsp:system:scaleValNotScalarOrWrongLen", "Parameter 9 (Scale values)"},
        {"two sections, three scale values", with(kSos, {{8, "[1 1; 2 2; 3 3; 4 4; 5 5]"}, {9, "[1 1 1]"}}), kPass},
        {"empty section matrix", with(kSos, {{8, "[]"}}), "dsp:system:sosMatNotMx6"},
        {"empty section matrix, simulation mode 1", with(kSos, {{8, "[]"}}), kPass, nullptr, 1},
        {"empty scale values, simulation mode 1", with(kSos, {{9, "[]"}}), kChecker, "Parameter 9 (Scale values)", 1},
        {"lattice, empty reflection", {{1, "1"}, {2, "6"}, {7, "[]"}}, kChecker, "Parameter 7 (Reflection coefficients)"},
        {"lattice ignores the numerator", {{1, "1"}, {2, "6"}, {5, "[]"}}, kPass},
        {"all-pole ignores the numerator", {{1, "2"}, {2, "0"}, {5, "[]"}}, kPass},
        {"all-pole a0 = 0", {{1, "2"}, {2, "0"}, {6, "[0 1]"}}, "dsp:system:firstDenCoeffZero"},
        {"all-pole lattice has no denominator", {{1, "2"}, {2, "6"}, {6, "[0 1]"}}, kPass},
        // 4. coefficient settings
        {"coefficient mode 6", {{34, "6"}}, kChecker, "Parameter 34 (Coefficient mode)"},
        {"coefficient mode -1", {{34, "-1"}}, kChecker, "Parameter 34 (Coefficient mode)"},
        {"product output mode 1", {{37, "1"}}, kChecker, "Parameter 37 (Product output mode)"},
        {"accumulator mode 4", {{40, "4"}}, kChecker, "Parameter 40 (Accumulator mode)"},
        {"accumulator mode 3", {{40, "3"}}, kPass},
        {"output mode 3", {{46, "3"}}, kChecker, "Parameter 46 (Output mode)"},
        {"state mode 1", {{43, "1"}}, kChecker, "Parameter 43 (State mode)"},
        {"DF1 checks no state mode", {{2, "2"}, {43, "1"}}, kPass},
        {"coefficient word length 1", {{35, "1"}}, kWordLen, "Parameter 35 (Coefficient word length)"},
        {"coefficient fraction length 1.5", {{36, "1.5"}}, kFracLen, "Parameter 36 (Coefficient fraction length)"},
        {"mode 1 checks the word length", {{34, "1"}, {35, "200"}}, kWordLen,
         "Parameter 35 (Coefficient word length)"},
        {"mode 1 skips the fraction length", {{34, "1"}, {36, "1.5"}}, kPass},
        {"mode 2 checks neither", {{34, "2"}, {35, "1"}, {36, "1.5"}}, kPass},
        {"fraction length beyond the bound", {{36, "2000"}}, kFracLen,
         "Parameter 36 (Coefficient fraction length)"},
        {"fraction length at the bound", {{36, "-1024"}}, kPass},
        // 5. denominator fraction lengths
        {"denominator fraction length 0.5", {{17, "0.5"}}, "dsp:system:denFracLenNotInt",
         "Parameter 17 (Denominator fraction length)"},
        {"denominator fraction length, mode 1", {{34, "1"}, {17, "0.5"}}, kPass},
        {"denominator fraction length 1e9", {{17, "1e9"}}, "dsp:system:denFracLenNotInt"},
        {"scale-value fraction length", with(kSos, {{18, "0.5"}}), "dsp:system:scaleFracLenNotInt"},
        {"IIR has no scale values", {{18, "0.5"}}, kPass},
        {"denominator product fraction length", {{31, "0.5"}}, "dsp:system:denProdOutFracLenNotInt"},
        {"product mode 2 skips it", {{37, "2"}, {31, "0.5"}}, kPass},
        {"denominator accumulator fraction length", {{32, "NaN"}}, "dsp:system:denAccFracLenNotInt"},
        {"FIR has no denominator lengths", {{1, "1"}, {2, "0"}, {17, "0.5"}, {32, "NaN"}}, kPass},
        // 7. section input and output
        {"section mode 4", with(kSos, {{22, "4"}}), "dsp:system:sectIoModeArgInvalid",
         "Parameter 22 (Stage input/output mode)"},
        {"section mode 2.5", with(kSos, {{22, "2.5"}}), "dsp:system:sectIoModeArgInvalid"},
        {"section word length 1", with(kSos, {{23, "1"}}), "dsp:system:secIOWordLenWrongVal",
         "Parameter 23 (Stage input/output word length)"},
        {"section mode 1 checks no length", with(kSos, {{22, "1"}, {23, "1"}}), kPass},
        {"section input fraction length", with(kSos, {{25, "0.5"}}), "dsp:system:sectionInFracLenNotInt"},
        {"section output fraction length", with(kSos, {{27, "Inf"}}), "dsp:system:sectionOutFracLenNotInt"},
        {"filter object, input word length", with(kSos, {{0, "3"}, {14, "2"}, {24, "1"}}),
         "dsp:system:secInWordLenWrongVal"},
        {"filter object, output word length", with(kSos, {{0, "3"}, {14, "2"}, {26, "200"}}),
         "dsp:system:sectOutWordLenOutRange"},
        {"filter object, parameter 14 not 2", with(kSos, {{0, "3"}, {14, "1"}, {24, "1"}, {26, "1"}, {15, "1"}}),
         kPass},
        // 8. states, and for DF1T the denominator state and the multiplicand
        {"DF2T state word length", {{44, "1"}}, kWordLen, "Parameter 44 (State word length)"},
        {"DF1 checks no state", {{2, "2"}, {44, "1"}, {33, "0.5"}, {28, "4"}}, kPass},
        {"DF1T state word length", {{2, "3"}, {44, "1"}}, kWordLen, "Parameter 44 (State word length)"},
        {"DF1T denominator state fraction length", {{2, "3"}, {33, "0.5"}}, "dsp:system:denStateFracLenNotInt"},
        {"DF1T multiplicand mode 4", {{2, "3"}, {28, "4"}}, "dsp:system:invalidTapSumMode",
         "Parameter 28 (Multiplicand mode)"},
        {"DF1T multiplicand word length", {{2, "3"}, {29, "1"}}, "dsp:system:multWordLenOutRange"},
        {"DF1T multiplicand fraction length", {{2, "3"}, {30, "0.5"}}, "dsp:system:tapSumFracLenNotInt",
         "Parameter 30 (Multiplicand fraction length)"},
        {"FIR direct form has no state type", {{1, "1"}, {2, "0"}, {44, "1"}}, kPass},
        {"FIR transposed has one", {{1, "1"}, {2, "1"}, {44, "1"}}, kWordLen,
         "Parameter 44 (State word length)"},
        // 9. tap sum
        {"tap-sum mode 2.5", with(kFirSym, {{19, "2.5"}}), "dsp:system:invalidTapSumMode",
         "Parameter 19 (Tap sum mode)"},
        {"tap-sum mode NaN", with(kFirSym, {{19, "NaN"}}), "dsp:system:invalidTapSumMode"},
        {"tap-sum mode [1 2]", with(kFirSym, {{19, "[1 2]"}}), "dsp:system:invalidTapSumMode"},
        {"tap-sum mode 1 checks no length", with(kFirSym, {{19, "1"}, {20, "1"}, {21, "0.5"}}), kPass},
        {"tap-sum word length", with(kFirSym, {{20, "1"}}), "dsp:system:tapSumWordLenWrong",
         "Parameter 20 (Tap sum word length)"},
        {"tap-sum fraction length", with(kFirSym, {{21, "0.5"}}), "dsp:system:tapSumFracLenNotInt"},
        {"other FIR forms skip the tap sum", {{1, "1"}, {2, "0"}, {19, "NaN"}}, kPass},
        // 10. product output, accumulator, output
        {"product word length", {{38, "1"}}, kWordLen, "Parameter 38 (Product output word length)"},
        {"product fraction length", {{39, "0.5"}}, kFracLen, "Parameter 39 (Product output fraction length)"},
        {"accumulator word length", {{41, "129"}}, kWordLen, "Parameter 41 (Accumulator word length)"},
        {"output fraction length", {{48, "-1e9"}}, kFracLen, "Parameter 48 (Output fraction length)"},
        {"output mode 4 checks nothing", {{46, "4"}, {47, "1"}}, kPass},
        // 11. rounding and overflow
        {"rounding 8", {{49, "8"}}, kPopup, "Parameter 49 (Rounding mode)"},
        {"overflow 3", {{50, "3"}}, kPopup, "Parameter 50 (Overflow mode)"},
        // 12. filter-object input
        {"filter-object input word length", {{0, "3"}, {14, "2"}, {15, "1"}}, "dsp:system:dfiltInWordLenOutRange",
         "Parameter 15 (Filter input word length)"},
        {"filter-object input fraction length", {{0, "3"}, {14, "2"}, {16, "0.5"}},
         "dsp:system:dfiltInFracLenNotInt"},
        {"parameter 14 not 2", {{0, "3"}, {14, "1"}, {15, "1"}, {16, "0.5"}}, kPass},
        {"dialog mode ignores it", {{14, "2"}, {15, "1"}}, kPass},
        // two failures: the first step's message
        {"coefficient word length and rounding", {{35, "1"}, {49, "8"}}, kWordLen,
         "Parameter 35 (Coefficient word length)"},
        {"initial condition and a0", {{10, "NaN"}, {6, "[0 1]"}}, kChecker, "Parameter 10 (Initial conditions)"},
    };
    // The caller may keep this reference, since the static table lives until the program ends.
    return all;
}

// The order of the steps is tested as well as each check. Moving a step can change which message
// the two-failure rows report, even if every single check still works.
TEST(FilterCheckParameters, EachStepInOrder) {
    for (const CheckCase& c : cases()) {
        SCOPED_TRACE(c.what);
        // A new dialog for each row, so that a change cannot carry over into the next one.
        FilterDialog dialog;
        for (const auto& [index, literal] : c.changes) {
            dialog.set(index, literal);
        }
        FilterFixture f(dialog);
        // Simulation mode is part of the block's settings, not of the dialog, and has to be in
        // place before the checks run.
        f.settings().simMode = c.simMode;
        // The outcome is read back from the error recorded in the fixture, not from a return
        // value.
        checkFilterParameters(f.block());
        EXPECT_EQ(f.firstErrorId(), c.error);
        if (c.firstArg != nullptr) {
            const std::vector<std::string> args = f.firstErrorArgs();
            // Indexing an empty vector is undefined, so a message without arguments has to stop
            // the test here; the remaining rows are then not run.
            ASSERT_FALSE(args.empty());
            EXPECT_EQ(args[0], c.firstArg);
        }
    }
}

}  // namespace
