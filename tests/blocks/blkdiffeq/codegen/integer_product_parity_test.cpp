// Products of built-in integers in the fixed-point filter's generated code:
// with an int8 input and coefficients of fraction length 0 (int8 as well),
// each product is put into the product output format (parameters 37 to
// 39) before the accumulator takes it, as the simulation does, in every
// structure: an 8-bit product format of fraction length 0 (int8 itself)
// or -1, wrapping or saturating. Everything else is an integer format wide
// enough for the sums: states, accumulators, tap sums, multiplicands,
// section inputs and outputs and the output 16/0.
#include <gtest/gtest.h>

#include <string>

#include "codegen_run.h"

namespace {

constexpr int kBuiltinInt8Id = 2;  // the built-in int8

struct IntegerProductRow {
    int type, structure;
    int productFraction;  // of the 8-bit product format: 0 (int8) or -1
    int overflow;         // 1 wrap, 2 saturate
    bool complexInput;
};

std::string nameOfIntegerRow(const IntegerProductRow& r) {
    static const char* const kTypes[] = {"IIR", "FIR", "all-pole", "sections"};
    return std::string(kTypes[r.type]) + " structure " + std::to_string(r.structure) + ", product 8/" +
           std::to_string(r.productFraction) + (r.overflow == 1 ? ", wrap" : ", saturate") +
           (r.complexInput ? ", complex input" : ", real input");
}

FilterDialog integerProductDialog(const IntegerProductRow& r) {
    FilterDialog d = losslessDialog();
    d.set(0, "1").set(1, std::to_string(r.type)).set(2, std::to_string(r.structure)).set(10, "0");
    d.set(5, "[3 -2 1]").set(6, "[1 2 -1]").set(7, "[3 -2 1]").set(8, "[3; -2; 1; 2; -1]").set(9, "[2 -1]");
    d.set(34, "0").set(35, "8").set(36, "0").set(17, "0").set(18, "0");  // coefficients int8
    d.set(37, "0").set(38, "8").set(39, std::to_string(r.productFraction)).set(31, std::to_string(r.productFraction));
    d.set(40, "0").set(41, "16").set(42, "0").set(32, "0");
    d.set(43, "0").set(44, "16").set(45, "0").set(33, "0");
    d.set(46, "0").set(47, "16").set(48, "0");
    d.set(19, "2").set(20, "16").set(21, "0");
    d.set(22, "2").set(23, "16").set(24, "16").set(25, "0").set(26, "16").set(27, "0");
    d.set(28, "2").set(29, "16").set(30, "0");
    return d.set(49, "3").set(50, std::to_string(r.overflow));
}

}  // namespace

// Each row a structure, both product formats and both overflow modes over
// every filter type. Before the products took their format, the generated
// code added the exact int product (300 where the simulation has 44).
TEST(IntegerProductParity, EveryStructurePutsIntegerProductsIntoTheProductFormat) {
    const IntegerProductRow rows[] = {
        {1, 0, 0, 1, false},  {1, 0, -1, 2, true},   {1, 1, 0, 2, true},   {1, 1, -1, 1, false},
        {1, 6, 0, 1, true},   {1, 6, -1, 2, false},  {1, 7, 0, 2, false},  {1, 7, -1, 1, true},
        {1, 8, 0, 1, false},  {1, 8, -1, 2, true},   {2, 0, 0, 2, true},   {2, 0, -1, 1, false},
        {2, 1, 0, 1, false},  {2, 1, -1, 2, true},   {2, 6, 0, 2, false},  {2, 6, -1, 1, true},
        {0, 2, 0, 1, true},   {0, 2, -1, 2, false},  {0, 3, 0, 2, false},  {0, 3, -1, 1, true},
        {0, 4, 0, 1, false},  {0, 4, -1, 2, true},   {0, 5, 0, 2, true},   {0, 5, -1, 1, false},
        {3, 2, 0, 2, false},  {3, 2, -1, 1, true},   {3, 3, 0, 1, true},   {3, 3, -1, 2, false},
        {3, 4, 0, 2, true},   {3, 4, -1, 1, false},  {3, 5, 0, 1, false},  {3, 5, -1, 2, true},
    };
    for (const IntegerProductRow& r : rows) {
        SCOPED_TRACE(nameOfIntegerRow(r));
        FilterRunSpec setup = simpleSpec(integerProductDialog(r), kBuiltinInt8Id, 1, 1, 6, r.complexInput);
        setup.input.samples = {Cx(100, -128), Cx(-128, 127), Cx(127, 0), Cx(-100, 100), Cx(0, -127), Cx(45, 64)};
        if (!r.complexInput) {
            for (Cx& x : setup.input.samples) x = Cx(x.real(), 0.0);
        }
        ParityOptions options;
        options.steps = 6;
        options.resetAfter = 3;
        EXPECT_EQ(parityDifference(setup, options, kUnoptimizedCompiler), "");
    }
}

// Worked by hand, FIR direct form, x = 100, h = [3]: the exact product 300
// is 44 wrapped into int8 and 127 saturated; at fraction length -1 (steps
// of 2) it is 150 steps, -106 wrapped (-212) and 127 saturated (254).
TEST(IntegerProductParity, FirProductOfOneTapTakesTheProductFormat) {
    struct Row {
        int productFraction, overflow;
        double expected;
    };
    const Row rows[] = {{0, 1, 44}, {0, 2, 127}, {-1, 1, -212}, {-1, 2, 254}};
    for (const Row& r : rows) {
        const IntegerProductRow shape{1, 0, r.productFraction, r.overflow, false};
        SCOPED_TRACE(nameOfIntegerRow(shape));
        FilterRunSpec setup = simpleSpec(integerProductDialog(shape).set(5, "3"), kBuiltinInt8Id, 1, 1, 1, false);
        setup.input.samples = {Cx(100, 0)};
        FilterRun run(setup);
        run.run(1);
        ASSERT_EQ(run.outputs().size(), 1u);
        EXPECT_EQ(run.outputs()[0], Cx(r.expected, 0));
        ParityOptions options;
        options.steps = 1;
        EXPECT_EQ(parityDifference(setup, options, kUnoptimizedCompiler), "");
    }
}
