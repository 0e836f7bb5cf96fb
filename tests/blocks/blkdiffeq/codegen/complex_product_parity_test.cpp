// Complex products of the fixed-point filter's generated code: each part of
// a complex-by-complex product, ac - bd and ad + bc, is formed exactly and
// put into the accumulator format with its rounding and overflow mode before
// anything is added to it, as the simulation does, in every structure.
// sfix16_En0 input at the extremes of its type, complex coefficients at best
// precision in 16 bits, products and accumulators as the input (16/0),
// states 44/0, output as the input, convergent rounding, saturation.
#include <gtest/gtest.h>

#include <string>

#include "codegen_run.h"

namespace {

constexpr double kMin = -32768;      // most negative
constexpr double kMax = 32767;       // most positive
constexpr double kMinPlus = -32767;  // most negative + 1

// Two sets of complex coefficients; each filter type reads its own
// parameters of the set (5 numerator, 6 denominator, 7 reflection, 8 and 9
// sections).
struct CoefficientSet {
    const char* numerator;
    const char* denominator;
    const char* reflection;
    const char* sections;
};
constexpr CoefficientSet kSetA{"[-1+1i 1-1i 0.5+0.5i]", "[1 1i]", "[-0.5+0.5i 0.5-0.5i 0.99i]",
                               "[-2+1i; -2-1i; 0.5; 0.5i; 0]"};
constexpr CoefficientSet kSetB{"[0.99+0.99i -0.99-0.99i]", "[1 -0.99+0.99i 0.5-0.5i]", "[0.99+0.99i -0.99-0.99i]",
                               "[-1+1i; 1-1i; 0.5+0.5i; -0.99+0.99i; 0.5i]"};

FilterDialog extremesDialog(int type, int structure, const CoefficientSet& set) {
    FilterDialog d = losslessDialog();
    d.set(0, "1").set(1, std::to_string(type)).set(2, std::to_string(structure)).set(10, "0");
    d.set(5, set.numerator).set(6, set.denominator).set(7, set.reflection).set(8, set.sections).set(9, "[1 1]");
    d.set(34, "1").set(35, "16");            // coefficients: best precision, 16 bits
    d.set(37, "2").set(40, "2").set(46, "2");  // product, accumulator, output as the input
    d.set(43, "0").set(44, "44").set(45, "0");
    d.set(49, "2").set(50, "2");  // convergent, saturate
    return d;
}

// One row a structure and input complexity: a six-step input (one sample a
// step) whose part sums leave the accumulator's range before a later sum
// brings them back (each row differed before the parts were quantised).
struct ExtremesRow {
    int type, structure;
    bool complexInput;
    const CoefficientSet* set;
    CxVec input;
};

std::string nameOf(const ExtremesRow& r) {
    static const char* const kTypes[] = {"IIR", "FIR", "all-pole", "sections"};
    return std::string(kTypes[r.type]) + " structure " + std::to_string(r.structure) +
           (r.complexInput ? ", complex input" : ", real input");
}

}  // namespace

TEST(ComplexProductParity, EveryStructureQuantisesEachPartSumIntoTheAccumulator) {
    const ExtremesRow rows[] = {
        {1, 0, true, &kSetA, {{0, 0}, {kMin, 0}, {kMinPlus, 0}, {kMax, kMin}, {kMin, kMax}, {kMax, kMax}}},
        {1, 1, true, &kSetA, {{kMin, kMin}, {kMinPlus, kMinPlus}, {kMinPlus, kMax}, {kMinPlus, 0}, {kMin, kMinPlus},
                              {kMax, kMinPlus}}},
        {1, 6, true, &kSetA, {{kMinPlus, kMin}, {kMax, 0}, {kMin, kMax}, {0, 0}, {kMin, kMinPlus}, {kMax, kMinPlus}}},
        {1, 7, true, &kSetA, {{kMax, kMax}, {0, kMax}, {kMax, kMinPlus}, {kMinPlus, kMin}, {kMin, kMin}, {0, kMinPlus}}},
        {1, 8, true, &kSetA, {{kMinPlus, kMax}, {kMin, kMinPlus}, {kMin, kMinPlus}, {kMin, 0}, {kMin, kMax},
                              {kMinPlus, kMin}}},
        {2, 0, true, &kSetB, {{kMin, kMin}, {kMin, kMinPlus}, {kMinPlus, kMinPlus}, {kMin, kMax}, {kMin, kMax},
                              {kMin, kMinPlus}}},
        {2, 1, true, &kSetA, {{kMin, kMin}, {kMinPlus, kMax}, {0, 0}, {kMax, kMax}, {kMax, 0}, {kMinPlus, kMinPlus}}},
        {2, 6, true, &kSetB, {{kMax, kMax}, {0, kMinPlus}, {0, kMax}, {kMax, 0}, {kMax, kMax}, {kMinPlus, kMax}}},
        {0, 2, true, &kSetA, {{kMinPlus, 0}, {0, 0}, {kMinPlus, kMin}, {kMin, kMax}, {kMinPlus, 0}, {kMinPlus, 0}}},
        {0, 3, true, &kSetA, {{kMax, kMax}, {kMax, kMax}, {kMin, kMin}, {kMinPlus, 0}, {0, kMax}, {kMinPlus, kMax}}},
        {0, 4, true, &kSetA, {{0, kMinPlus}, {kMax, 0}, {kMin, kMin}, {kMax, kMinPlus}, {0, kMin}, {0, kMinPlus}}},
        {0, 5, true, &kSetA, {{kMin, kMin}, {kMax, 0}, {kMinPlus, kMax}, {kMinPlus, kMin}, {kMinPlus, kMax},
                              {kMax, kMinPlus}}},
        {3, 2, true, &kSetA, {{kMin, kMinPlus}, {kMin, 0}, {kMinPlus, 0}, {kMin, kMax}, {kMax, kMin}, {kMinPlus, 0}}},
        {3, 3, true, &kSetA, {{kMin, 0}, {kMax, kMinPlus}, {kMin, 0}, {kMinPlus, kMax}, {kMinPlus, kMin}, {kMax, kMin}}},
        {3, 4, true, &kSetA, {{0, 0}, {kMax, kMin}, {kMax, kMinPlus}, {kMax, 0}, {kMinPlus, 0}, {kMax, kMin}}},
        {3, 5, true, &kSetA, {{0, kMinPlus}, {kMax, 0}, {kMax, kMin}, {0, 0}, {kMax, kMin}, {kMax, kMin}}},
        // Real input, complex coefficients: the structures whose states,
        // multiplicand or output meet a complex coefficient (the FIR direct,
        // transposed and symmetric forms multiply the real input alone).
        {1, 6, false, &kSetB, reals({kMin, kMin, 0, kMax, kMinPlus, kMax})},
        {2, 0, false, &kSetB, reals({kMax, kMax, 0, 0, 0, 0})},
        {2, 1, false, &kSetB, reals({kMax, kMax, kMinPlus, kMax, kMinPlus, kMin})},
        {2, 6, false, &kSetA, reals({0, kMin, kMin, kMinPlus, kMinPlus, kMin})},
        {0, 2, false, &kSetB, reals({kMinPlus, 0, kMinPlus, 0, kMinPlus, kMin})},
        {0, 3, false, &kSetA, reals({kMax, kMinPlus, kMin, kMin, kMinPlus, 0})},
        {0, 4, false, &kSetA, reals({0, kMinPlus, kMax, 0, kMinPlus, 0})},
        {0, 5, false, &kSetB, reals({kMax, kMinPlus, kMax, 0, kMin, kMinPlus})},
        {3, 2, false, &kSetB, reals({kMinPlus, kMax, 0, kMax, kMax, kMin})},
        {3, 3, false, &kSetA, reals({kMax, 0, kMin, kMinPlus, kMin, kMin})},
        {3, 4, false, &kSetA, reals({0, kMax, kMax, kMin, kMax, kMax})},
        {3, 5, false, &kSetB, reals({kMinPlus, kMax, kMin, kMax, kMin, kMinPlus})},
    };
    for (const ExtremesRow& r : rows) {
        SCOPED_TRACE(nameOf(r));
        FilterRunSpec setup = simpleSpec(extremesDialog(r.type, r.structure, *r.set), sfixType(16, 0), 1, 1,
                                         static_cast<int>(r.input.size()), r.complexInput);
        setup.input.samples = r.input;
        ParityOptions options;
        options.steps = static_cast<int>(r.input.size());
        expectParity(setup, options);
    }
}

// Worked by hand, FIR direct form transposed, coefficients [-2+1i -2-1i]
// (-16384+8192i and -16384-8192i at fraction 13), input [-14551,
// 23388+123i]. Step 0 gives x0*h0 = 29102 - 14551i and leaves the state
// x0*h1 = 29102 + 14551i. Step 1:
// x1*h0 has the part products -46776 and 123 (real part) and 23388 and
// -246: with 16-bit products -32768 - 123 = -32891 saturates to -32768 in
// the accumulator, with 32-bit products -46899 does too; adding the state
// gives -3666. The imaginary part 23142 + 14551 = 37693 saturates to 32767.
// (Summed before the quantisation: -3789 and -17797.)
TEST(ComplexProductParity, PartSumsSaturateBeforeTheStateIsAdded) {
    for (const char* productWord : {"", "32"}) {
        SCOPED_TRACE(*productWord ? "product 32/0" : "product as the input");
        FilterDialog d = extremesDialog(1, 1, kSetA);
        d.set(5, "[-2+1i -2-1i]");
        if (*productWord) d.set(37, "0").set(38, productWord).set(39, "0");
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 0), 1, 1, 2, true);
        setup.input.samples = {Cx(-14551, 0), Cx(23388, 123)};
        FilterRun run(setup);
        run.run(2);
        ASSERT_EQ(run.outputs().size(), 2u);
        EXPECT_EQ(run.outputs()[0], Cx(29102, -14551));
        EXPECT_EQ(run.outputs()[1], Cx(-3666, 32767));
        ParityOptions options;
        options.steps = 2;
        expectParity(setup, options);
    }
}
