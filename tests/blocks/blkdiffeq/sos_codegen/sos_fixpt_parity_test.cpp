// Second-order sections in every structure on the fixed-point path: the
// generated code beside the simulation's fixed-point section
// object, bit for bit, in wide and narrow formats, under saturation and
// wrap, with equal and with separate numerator and denominator fraction
// lengths, with no section, and for a floating input with logging on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen_run.h"
#include "sos_run.h"

namespace {

const SectionList kTwo = {{0.5, 0.25, -0.75, -0.5, 0.25}, {1, -1, 0.5, 0.25, -0.125}};

// Products, sums, states, section values and output of 16 bits with 10
// fraction bits (the -8..8 samples through gains above one overflow them).
FilterDialog narrow(FilterDialog d, int overflowPopup) {
    for (int mode : {37, 40, 43, 46}) d.set(mode, "0").set(mode + 1, "16").set(mode + 2, "10");
    d.set(31, "10").set(32, "10").set(33, "10");
    d.set(22, "2").set(23, "16").set(24, "16").set(25, "10").set(26, "16").set(27, "10");
    d.set(28, "2").set(29, "16").set(30, "9");  // the multiplicand of direct form I transposed
    return d.set(49, "3").set(50, std::to_string(overflowPopup));
}

void check(const std::string& name, const FilterRunSpec& setup) {
    SCOPED_TRACE(name);
    ParityOptions options;
    options.steps = 4;
    options.resetAfter = 2;
    expectParity(setup, options);
}

}  // namespace

TEST(SosFixptParity, EveryStructure) {
    for (int structure = 2; structure <= 5; ++structure) {
        SCOPED_TRACE("structure " + std::to_string(structure));
        const int fixedInput = sfixType(16, 8);
        const FilterDialog wide = sectionDialog(structure, kTwo, {0.5, 2, 0.25}).set(10, "[1 -2 3 0.5]").set(11, "[1 -2 3 0.5]").set(12, "[0.5 1 -1 2]");
        check("wide", simpleSpec(wide, fixedInput, 3, 4, 4));
        check("narrow, saturate", simpleSpec(narrow(wide, 2), fixedInput, 1, 4, 4));
        if (structure % 2 == 1) check("narrow, wrap", simpleSpec(narrow(wide, 1), fixedInput, 2, 1, 4));
        // Filter-object mode: numerator and denominator fraction lengths apart.
        FilterDialog apart = narrow(wide, 2).set(0, "3");
        apart.set(39, "12").set(42, "11").set(31, "9").set(32, "8").set(33, "10");
        check("separate fraction lengths", simpleSpec(apart, fixedInput, 1, 4, 4));
        // Section input and output, the multiplicand (direct form I
        // transposed) and the state (direct form II) wider than the
        // accumulators whose values they take.
        if (structure == 3 || structure == 4) {
            check("accumulators narrower than the section values",
                  simpleSpec(withNarrowAccumulators(wide, structure - 2), fixedInput, 1, 4, 4));
        }
        check("no section", simpleSpec(sectionDialog(structure, {}, {0.75}), fixedInput, 2, 4, 4));
        FilterRunSpec logged = simpleSpec(wide, 0, 2, 4, 4);
        logged.logging = 1;
        if (structure % 2 == 0) check("double input with logging", logged);
        FilterRunSpec loggedSingle = simpleSpec(wide, 1, 1, 4, 4, true);
        loggedSingle.logging = 1;
        if (structure % 2 == 1) check("single complex input with logging", loggedSingle);
    }
}

// The generated code is strict C99 for gcc and clang, also for 32 bits.
TEST(SosFixptParity, PortableC) {
    ParityOptions options;
    options.steps = 2;
    options.checkPortable = true;
    const FilterDialog fixed = narrow(sectionDialog(3, kTwo, {0.5, 2, 0.25}), 2);
    expectParity(simpleSpec(fixed, sfixType(16, 8), 2, 4, 2), options);
    const FilterDialog complex = sectionDialog(2, {{Cx(0.5, 0.25), 0.25, -0.75, Cx(-0.5, 0.125), 0.25}}, {1, 0.5});
    expectParity(simpleSpec(complex, 1, 1, 4, 2, true), options);
}

// Filter-object mode with complex coefficients and denominator formats
// unlike the numerator's: a complex product of a denominator coefficient
// combines its partial products in the denominator accumulator, also where
// direct form II transposed sums it in the numerator accumulator
// (z2 = b2·u - a2·y). One section [1 0 0.5] / [1 0 0.5-0.25i], input
// 1+1i in the first step: a2·y = 0.75+0.25i wraps to 0 in the 24-bit
// accumulator of fraction length 28, so z2 = 0.5+0.5i after that step (not
// -0.25+0.25i) in direct form II transposed; with denominator fraction
// lengths -2, -4 and -1 the input 6+6i (after the reset) makes a2·y 4+4i,
// rounded to 0 in the denominator accumulator. Every structure.
TEST(SosFixptParity, ComplexDenominatorFormatsApart) {
    struct Row {
        int structure;
        const char* denFracs[3];  // parameters 31 to 33
        bool handWorked = false;
    };
    const Row rows[] = {
        {5, {"30", "28", "20"}, true}, {5, {"-2", "-4", "-1"}}, {2, {"30", "28", "20"}}, {2, {"-2", "-4", "-1"}},
        {3, {"30", "28", "20"}},       {3, {"-2", "-4", "-1"}}, {4, {"30", "28", "20"}}, {4, {"-2", "-4", "-1"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("structure " + std::to_string(r.structure) + ", denominator fraction lengths " +
                     r.denFracs[0] + ", " + r.denFracs[1] + ", " + r.denFracs[2]);
        FilterDialog d = sectionDialog(r.structure, {{1, 0, 0.5, 0, Cx(0.5, -0.25)}}, {1, 1});
        d.set(0, "3").set(49, "4").set(50, "1");  // nearest, wrap
        d.set(37, "0").set(38, "32").set(39, "20").set(40, "0").set(41, "24").set(42, "12");
        d.set(43, "0").set(44, "24").set(45, "20").set(46, "0").set(47, "16").set(48, "12");
        d.set(31, r.denFracs[0]).set(32, r.denFracs[1]).set(33, r.denFracs[2]);
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 12), 1, 1, 4, true);
        setup.input.samples = {Cx(1, 1), 0, Cx(6, 6), Cx(0.25, -1)};
        if (r.handWorked) {
            FilterRun run(setup);
            run.run(1);
            EXPECT_EQ(run.filter().dworkValues(0), (std::vector<double>{0, 0, 0.5, 0.5}));
        }
        check("complex, denominator formats apart", setup);
    }
}
