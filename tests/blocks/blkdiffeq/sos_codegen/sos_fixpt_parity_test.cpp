// Second-order sections in every structure on the fixed-point path: the
// generated code beside the simulation's fixed-point section
// object, bit for bit, in wide and narrow formats, under saturation and
// wrap, with equal and with separate numerator and denominator fraction
// lengths, with no section, and for a floating input with logging on.
#include <gtest/gtest.h>

#include <string>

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
