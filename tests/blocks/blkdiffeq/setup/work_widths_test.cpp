// What mdlSetWorkWidths checks once the ports are final, each with its
// message and nothing registered after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_setup.h"

namespace {

// A real fixed-point port; the tests also use it for coefficient ports by passing their
// dimensions. Its 16 bits and fraction length 12 are what the filter-object rows are compared
// with.
PortSetup fixpt(std::vector<int> dims = {4, 1}) {
    return {sfix(16, 12), std::move(dims), 0, 1};
}

// The comparison runs with parameter 0 at 3 and parameter 14 at 2. Each refused row differs from
// the input's 16 and 12 in one value only, so the message shows which of the two was compared.
TEST(FilterWorkWidths, FilterObjectInputMustMatchTheInput) {
    struct Case {
        const char* wordLength;
        const char* fracLength;
        const char* error;
        // The parameter's label, then the dialog's value, then the input's; empty for the passing
        // row, which has no message.
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"18", "12", "dsp:system:inFltWdLenMismatch", {"Parameter 15 (Filter input word length)", "18", "16"}},
        {"16", "10", "dsp:system:inFltFraLenMismatch", {"Parameter 16 (Filter input fraction length)", "10", "12"}},
        {"16", "12", "", {}},
    };
    for (const Case& c : cases) {
        FilterSetup s = with(FilterDialog().set(0, "3").set(14, "2").set(15, c.wordLength).set(16, c.fracLength),
                             {fixpt()});
        auto h = makeFilter(s);
        EXPECT_EQ(setUp(*h, s), c.error);
        if (!c.args.empty()) {
            EXPECT_EQ(h->firstErrorArgs(), c.args);
            // The mismatch is found before any run-time parameter is registered.
            EXPECT_TRUE(h->record().rtps.empty());
        }
    }
}

TEST(FilterWorkWidths, CoefficientPorts) {
    struct Case {
        const char* what;
        FilterDialog dialog;
        std::vector<PortSetup> inputs;
        const char* error;
    };
    // Four rows give F = 4 samples per frame, the number the per-sample rows are measured against.
    const PortSetup signal{0, {4, 1}, 0, 1};
    // Inputs are listed as signal, numerator, denominator; the FIR rows below have no third one.
    const FilterDialog iirPorts = FilterDialog().set(0, "2").set(2, "5");
    const FilterDialog firPorts = FilterDialog().set(0, "2").set(1, "1").set(2, "0");
    // Parameter 3 at 1 asks for one coefficient set per sample. A vector of 6 does not divide by F
    // = 4. A 3 by 4 matrix has one column per sample and passes. A 4 by 2 matrix holds 8 values, a
    // multiple of 4, and still fails because it has 2 columns. In the last row the numerator's 8
    // divides and the denominator's 6 does not.
    const std::vector<Case> cases = {
        {"numerator and denominator complexity", iirPorts,
         {signal, {0, {3, 1}, 1, 1}, {0, {2, 1}, 0, 1}}, "dsp:system:numDenomCplxtyDiffer"},
        {"matrix with one set per frame", firPorts, {signal, {0, {3, 2}, 0, 1}},
         "dsp:system:coefMtxNotAllowForUpdateRt"},
        {"per sample, width not a multiple of F", FilterDialog(firPorts).set(3, "1"), {signal, {0, {6, 1}, 0, 1}},
         "dsp:system:numCoefsNotMultiple"},
        {"per sample, matrix of F columns", FilterDialog(firPorts).set(3, "1"), {signal, {0, {3, 4}, 0, 1}}, ""},
        {"per sample, matrix of other columns", FilterDialog(firPorts).set(3, "1"), {signal, {0, {4, 2}, 0, 1}},
         "dsp:system:coefMatrixWrongRows"},
        {"per sample, denominator not a multiple", FilterDialog(iirPorts).set(3, "1"),
         {signal, {0, {8, 1}, 0, 1}, {0, {6, 1}, 0, 1}}, "dsp:system:numCoefsNotMultiple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FilterSetup s = with(c.dialog, c.inputs);
        auto h = makeFilter(s);
        EXPECT_EQ(setUp(*h, s), c.error);
    }
}

// The output takes its complexity from the input here, so a real input cannot go with complex
// starting states. Which parameters count depends on the structure: 10 for the default transposed
// direct form II, 11 and 12 for direct form I.
TEST(FilterWorkWidths, ComplexInitialConditionsNeedAComplexOutput) {
    struct Case {
        FilterDialog dialog;
        int complexity;
        const char* error;
    };
    const Case cases[] = {
        {FilterDialog().set(10, "[1i 0]"), 0, "dspshared:system:initCondCmplxInputReal"},
        {FilterDialog().set(10, "[1i 0]"), 1, ""},
        {FilterDialog().set(2, "2").set(12, "2i"), 0, "dspshared:system:initCondCmplxInputReal"},
        {FilterDialog().set(2, "2").set(10, "2i"), 0, ""},  // direct form I reads 11 and 12 only
    };
    for (const Case& c : cases) {
        FilterSetup s = with(c.dialog, {{0, {4, 1}, c.complexity, 1}});
        auto h = makeFilter(s);
        EXPECT_EQ(setUp(*h, s), c.error);
    }
}

// A leading coefficient of 2 is refused on the fixed-point path, which logging also selects for a
// double input, and accepted on the floating one. Coefficients from ports have no value yet at
// this stage, so there parameter 4 has to declare the leading one to be 1.
TEST(FilterWorkWidths, FirstDenominatorCoefficientOnTheFixedPointPathOnly) {
    struct Case {
        const char* what;
        FilterSetup setup;
        const char* error;
    };
    const Case cases[] = {
        {"dialog, fixed point", with(FilterDialog().set(6, "[2 1]"), {fixpt()}), "dsp:system:a0MustEqualOne"},
        {"dialog, floating", with(FilterDialog().set(6, "[2 1]")), ""},
        {"dialog, logging on", with(FilterDialog().set(6, "[2 1]"), {PortSetup{}}, 1), "dsp:system:a0MustEqualOne"},
        {"all-pole, fixed point", with(FilterDialog().set(1, "2").set(2, "0").set(6, "[2 1]"), {fixpt()}),
         "dsp:system:a0MustEqualOne"},
        {"ports, fixed point", with(FilterDialog().set(0, "2").set(4, "0"), {fixpt(), fixpt({3, 1}), fixpt({2, 1})}),
         "dsp:system:a0MustEqualOneFromInput"},
        {"ports, declared 1", with(FilterDialog().set(0, "2").set(4, "1"), {fixpt(), fixpt({3, 1}), fixpt({2, 1})}),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = makeFilter(c.setup);
        EXPECT_EQ(setUp(*h, c.setup), c.error);
        if (c.error[0] != '\0') {
            EXPECT_TRUE(h->record().dworks.empty());  // registration of work vectors does not follow
        }
    }
}

}  // namespace
