// Initial states by structure family and path: one value, one vector for
// every channel, one vector per channel, and wrong counts; the indices of
// the circular buffers back at 0 on every reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "filter_setup.h"

namespace {

using V = std::vector<double>;

struct IcCase {
    const char* what;
    FilterSetup setup;
    const char* error;
    std::vector<V> states;  // work vectors 0, 1 ... as values
};

const PortSetup kTwoChannels{0, {4, 2}, 0, 1};

TEST(FilterInitialConditions, LayoutByStructureAndPath) {
    const FilterDialog fir = FilterDialog().set(1, "1").set(2, "0").set(5, "[1 2 3 4]");
    const FilterDialog df1t = FilterDialog().set(2, "3").set(5, "[1 2 3]").set(6, "[1 0.5]");
    const FilterDialog df2 = FilterDialog().set(2, "4").set(5, "[1 2 3]").set(6, "[1 0.5]");
    const FilterDialog sos = FilterDialog().set(1, "3").set(2, "5").set(8, "[1 1; 2 2; 3 3; 4 4; 5 5]").set(9, "[1 1 1]");
    const std::vector<IcCase> cases = {
        {"FIR direct form, one value", with(FilterDialog(fir).set(10, "7")), "", {{7, 7, 7, 0}}},
        {"FIR direct form, one vector, two channels", with(FilterDialog(fir).set(10, "[1 2 3]"), {kTwoChannels}), "",
         {{1, 2, 3, 0, 1, 2, 3, 0}}},
        {"FIR direct form, per channel", with(FilterDialog(fir).set(10, "[1 2 3 4 5 6]"), {kTwoChannels}), "",
         {{1, 2, 3, 0, 4, 5, 6, 0}}},
        {"FIR direct form, wrong count", with(FilterDialog(fir).set(10, "[1 2]")),
         "dspshared:system:initCondWrongDims", {}},
        {"FIR lattice fills every state", with(FilterDialog(fir).set(2, "6").set(7, "[0.5 0.25 0.1]").set(10, "7")),
         "", {{7, 7, 7}}},
        {"FIR symmetric, no zero", with(FilterDialog(fir).set(2, "7").set(10, "[1 2 3]")), "", {{1, 2, 3}, {0}}},
        {"IIR DF2T, trailing zero", with(FilterDialog(df2).set(2, "5").set(10, "[1 2]")), "", {{1, 2, 0}}},
        {"IIR DF2 floating, trailing zero", with(FilterDialog(df2).set(10, "[1 2]")), "", {{1, 2, 0}, {0}}},
        {"IIR DF2 fixed-point path, leading zero", with(FilterDialog(df2).set(10, "[1 2]"), {PortSetup{}}, 1), "",
         {{0, 1, 2}, {0}}},
        {"DF1T floating, two channels alike", with(FilterDialog(df1t).set(11, "[1 2]").set(12, "9"), {kTwoChannels}),
         "", {{1, 2, 0, 9, 0, 1, 2, 0, 9, 0}}},
        {"DF1T floating, channels in turn",
         with(FilterDialog(df1t).set(11, "[1 2 3 4]").set(12, "[8 9]"), {kTwoChannels}), "",
         {{1, 2, 0, 8, 0, 3, 4, 0, 9, 0}}},
        {"DF1T floating, Lb values", with(FilterDialog(df1t).set(11, "[1 2 3]"), {kTwoChannels}),
         "dsp:system:numInitCondWrongDims", {}},
        {"DF1T floating, bad denominator count", with(FilterDialog(df1t).set(12, "[1 2 3]")),
         "dsp:system:denInitCondWrongDims", {}},
        {"DF1T fixed-point path, two channels", with(FilterDialog(df1t).set(11, "[1 2]").set(12, "9"), {kTwoChannels}, 1),
         "", {{1, 2, 0, 1, 2, 0}, {9, 0, 9, 0}}},
        {"DF1 fixed-point path, no zero", with(FilterDialog(df1t).set(2, "2").set(11, "[1 2]").set(12, "9"), {PortSetup{}}, 1),
         "", {{1, 2}, {9}, {0, 0}}},
        {"empty DF1 initial conditions give zeros", with(FilterDialog(df1t).set(2, "2").set(11, "[]").set(12, "[]")),
         "", {{0, 0, 0, 0, 0}, {0, 0}}},
        {"sections, one value", with(FilterDialog(sos).set(10, "3"), {kTwoChannels}), "", {V(8, 3.0)}},
        {"sections, one vector for every channel", with(FilterDialog(sos).set(10, "[1 2 3 4]"), {kTwoChannels}), "",
         {{1, 2, 3, 4, 1, 2, 3, 4}}},
        {"sections, per channel", with(FilterDialog(sos).set(10, "[1 2 3 4 5 6 7 8]"), {kTwoChannels}), "",
         {{1, 2, 3, 4, 5, 6, 7, 8}}},
        {"sections, another count", with(FilterDialog(sos).set(10, "[1 2 3]"), {kTwoChannels}),
         "dspshared:system:initCondWrongDims", {}},
        {"complex states, zero in both halves", with(FilterDialog(fir).set(5, "[1 2i 3 4]").set(2, "1").set(10, "[1i 2 3]")),
         "", {{0, 1, 2, 0, 3, 0, 0, 0}}},
    };
    for (const IcCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = makeFilter(c.setup);
        EXPECT_EQ(initialize(*h, c.setup), c.error);
        if (c.error[0] != '\0') continue;
        for (std::size_t i = 0; i < c.states.size(); ++i) {
            EXPECT_EQ(dworkValues(*h, static_cast<int>(i)), c.states[i]) << "work vector " << i;
        }
    }
}

// The states are laid out for index 0, so a reset puts every index back.
TEST(FilterInitialConditions, ResetPutsTheCircularIndexBack) {
    FilterSetup s = with(FilterDialog().set(2, "2").set(11, "[1 2]").set(12, "3"));
    auto h = makeFilter(s);
    ASSERT_EQ(initialize(*h, s), "");
    auto& index = h->record().dworks[1];
    ASSERT_EQ(index.name, "CIRCBUFFIDX");
    auto* values = static_cast<std::int32_t*>(index.buffer.data());
    values[0] = 1;
    values[1] = 1;
    auto* states = static_cast<double*>(h->record().dworks[0].buffer.data());
    states[0] = 42.0;
    ASSERT_EQ(h->call("mdlInitializeConditions"), "");
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(dworkValues(*h, 0), (V{1, 2, 0, 3, 0}));
}

// Real input, complex coefficients, fixed-point direct form I: the numerator
// initial conditions are registered with the numerator states' complexity.
TEST(FilterInitialConditions, Df1NumeratorStatesTakeTheirOwnComplexity) {
    FilterSetup s = with(FilterDialog().set(2, "2").set(5, "[1 2i 3 4]").set(6, "[1 0.5]").set(11, "[1 2 3]"),
                         {{sfix(16, 12), {4, 1}, 0, 1}});
    auto h = makeFilter(s);
    ASSERT_EQ(initialize(*h, s), "");
    EXPECT_EQ(h->dwork(0).complexity, 0);
    EXPECT_EQ(h->dwork(1).complexity, 1);
    EXPECT_EQ(dworkValues(*h, 0), (V{1, 2, 3}));
}

// The numerator states of that filter hold past samples of the real input
// and stay real: a complex numerator initial condition is refused, as it is
// on a real-input FIR filter in direct form (it used to be read as its real
// part: 0.5+0.5i gave the output of 0.5). The denominator states are
// complex and take complex values; the floating-point path keeps complex
// states for both and takes them.
TEST(FilterInitialConditions, Df1ComplexNumeratorValuesNeedComplexNumeratorStates) {
    const FilterDialog df1 = FilterDialog().set(2, "2").set(5, "[1 2i 3]").set(6, "[1 0.5]");
    const PortSetup fixedInput{sfix(16, 12), {4, 1}, 0, 1};
    {
        FilterSetup s = with(FilterDialog(df1).set(11, "0.5+0.5i"), {fixedInput});
        auto h = makeFilter(s);
        EXPECT_EQ(initialize(*h, s), "dsp:system:initCondCmplxStatesReal");
        EXPECT_NE(h->firstErrorText().find("Parameter 11 (Numerator initial conditions) must be real"),
                  std::string::npos)
            << h->firstErrorText();
        EXPECT_NE(h->firstErrorText().find("zero states of a fixed-point IIR filter in direct form I"),
                  std::string::npos)
            << h->firstErrorText();
    }
    {
        FilterSetup s = with(FilterDialog(df1).set(12, "0.5+0.5i"), {fixedInput});
        auto h = makeFilter(s);
        ASSERT_EQ(initialize(*h, s), "");
        EXPECT_EQ(dworkValues(*h, 1), (V{0.5, 0.5}));
    }
    {
        FilterSetup s = with(FilterDialog(df1).set(11, "0.5+0.5i"));
        auto h = makeFilter(s);
        ASSERT_EQ(initialize(*h, s), "");
        EXPECT_EQ(dworkValues(*h, 0), (V{0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 0}));  // b states, 0, a state, 0
    }
}

}  // namespace
