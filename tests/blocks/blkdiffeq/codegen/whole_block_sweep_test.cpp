// The whole block in one sweep: every filter type and structure the block
// accepts, on the floating-point path (double and single) and the
// fixed-point path, with one and two channels in turn, four steps with a
// reset after two. The generated code equals the simulation in outputs and
// work vectors after every step. (Coefficient ports, complex values and the
// narrow formats are swept per structure in the other parity tests.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen_run.h"
#include "sim/errors.h"
#include "iir_cases.h"
#include "random_parity_sweep.h"

namespace {

struct Structure {
    int type;       // 0 IIR, 1 FIR, 2 all-pole, 3 sections
    int structure;  // parameter 2
};

// Dyadic coefficients, so that every path is exact: numerator, denominator,
// reflection coefficients, two sections and their scale values.
FilterDialog dialogFor(const Structure& s) {
    FilterDialog d = losslessDialog();
    d.set(0, "1").set(1, std::to_string(s.type)).set(2, std::to_string(s.structure));
    d.set(5, "[1 0.5 0.25]").set(6, "[1 -0.5 0.25]").set(7, "[0.5 -0.25]");
    d.set(8, "[1 0.5; 0.5 0; 0.25 0.25; -0.5 0.25; 0.25 0]").set(9, "[0.5 1 2]");
    return d;
}

const std::vector<Structure> kEveryFilterStructure = {
    {0, 2}, {0, 3}, {0, 4}, {0, 5},                  // IIR direct forms I, I transposed, II, II transposed
    {1, 0}, {1, 1}, {1, 6}, {1, 7}, {1, 8},          // FIR direct, transposed, lattice, (anti)symmetric
    {2, 0}, {2, 1}, {2, 6},                          // all-pole direct, transposed, lattice
    {3, 2}, {3, 3}, {3, 4}, {3, 5},                  // sections in the four forms
};

}  // namespace

TEST(WholeBlockSweep, EveryTypeAndStructureOnBothPaths) {
    const int types[] = {0, 1, fixedInputType()};
    int channels = 1;
    for (const Structure& s : kEveryFilterStructure) {
        for (const int inputType : types) {
            SCOPED_TRACE(testing::Message() << "type " << s.type << ", structure " << s.structure << ", input "
                                            << inputType << ", " << channels << " channel(s)");
            ParityOptions options;
            options.steps = 4;
            options.resetAfter = 2;
            expectParity(simpleSpec(dialogFor(s), inputType, channels, 4, options.steps), options);
            channels = 3 - channels;
        }
    }
}

// A 16-bit input whose fraction length lies far from the product,
// accumulator and output formats (fraction length 12) and the tap sum
// (fraction length 40), states in the input's format. The structures that
// add such a state to a product, and the symmetric ones, which add two
// inputs in the tap-sum format, need an exact sum wider than the 256 bits of
// generated code beyond about ±230: they are refused naming the input and
// the format that meets it; below, with a tap sum as the input, and in the
// structures that meet the input only in a product, the code equals the
// simulation. Likewise a denominator format of its own (coefficient source
// 3) far from the input's fraction length 12: the refusal names the
// denominator's formats, the states' too where they take parameter 33.
TEST(WholeBlockSweep, InputFractionLengthsAtTheEdgeOfGeneratedCode) {
    const char* const kAccumulation = "the product output, accumulator and state formats (parameters 37 to 45)";
    const char* const kTapSum = "the tap-sum format sfix62_En40 (parameters 19 to 21)";
    const char* const kDenAccumulator =
        "the denominator's product output sfix32_En12 and accumulator sfix40_En300 (parameters 31 and 32)";
    const char* const kDenProduct =
        "the denominator's product output sfix32_E250 and accumulator sfix40_En12 (parameters 31 and 32)";
    const char* const kDenWithState = "the denominator's product output sfix32_En12, accumulator sfix40_En300 and "
                                      "state sfix16_En12 (parameters 31 to 33)";
    const char* const kDenState = "the denominator's product output sfix32_En12, accumulator sfix40_En12 and "
                                  "state sfix16_En300 (parameters 31 to 33)";
    struct Row {
        Structure s;
        int fractionLength;
        const char* formatNamed;  // null: the code generates
        bool tapSumAsInput = false;
        int denParam = 0;  // in filter-object mode, parameter 31, 32 or 33 set to denFrac
        int denFrac = 0;
        bool statesOwnFormat = false;  // states 16/12 (parameter 33 for the denominator's), not as the input
    };
    const Row rows[] = {
        {{0, 5}, -200, nullptr},       {{0, 5}, 200, nullptr},     {{0, 5}, -250, kAccumulation},
        {{0, 5}, 300, kAccumulation},  {{0, 3}, 300, kAccumulation}, {{1, 0}, -250, nullptr},
        {{1, 0}, 300, nullptr},        {{1, 7}, -250, kTapSum},    {{1, 8}, 300, kTapSum},
        {{1, 7}, -250, nullptr, true}, {{1, 8}, 300, nullptr, true}, {{2, 1}, -250, kAccumulation},
        {{2, 0}, 300, nullptr},        {{3, 3}, 300, kAccumulation}, {{3, 5}, -250, nullptr},
        {{0, 5}, 12, kDenAccumulator, false, 32, 300}, {{0, 5}, 12, nullptr, false, 32, 200},
        {{3, 5}, 12, kDenProduct, false, 31, -250},    {{0, 3}, 12, kDenWithState, false, 32, 300, true},
        {{0, 3}, 12, kDenState, false, 33, 300, true}, {{3, 3}, 12, kDenState, false, 33, 300, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.s.type << ", structure " << r.s.structure
                                        << ", input fraction length " << r.fractionLength
                                        << (r.tapSumAsInput ? ", tap sum as input" : "")
                                        << (r.denParam != 0 ? ", parameter " + std::to_string(r.denParam) + " = " +
                                                                  std::to_string(r.denFrac)
                                                            : std::string()));
        FilterDialog d = dialogFor(r.s);
        d.set(37, "0").set(38, "32").set(39, "12").set(40, "0").set(41, "40").set(42, "12");
        d.set(43, "2").set(46, "0").set(47, "16").set(48, "12");
        if (r.tapSumAsInput) d.set(19, "1");
        if (r.denParam != 0) {
            d.set(0, "3").set(31, "12").set(32, "12").set(33, "12").set(r.denParam, std::to_string(r.denFrac));
        }
        if (r.statesOwnFormat) d.set(43, "0").set(44, "16").set(45, "12");
        const FilterRunSpec setup = simpleSpec(d, sfixType(16, r.fractionLength), 1, 4, 3);
        if (r.formatNamed == nullptr) {
            expectParity(setup, ParityOptions{});
            continue;
        }
        std::string id, text;
        try {
            recordCode(setup);
        } catch (const sim::BlockError& e) {
            id = e.id();
            text = e.text();
        }
        EXPECT_EQ(id, "dsp:system:fixptCodeTooWide");
        const std::string input = "input 0 is sfix16_" + std::string(r.fractionLength < 0 ? "E" : "En") +
                                  std::to_string(r.fractionLength < 0 ? -r.fractionLength : r.fractionLength);
        EXPECT_NE(text.find(input + ", and its values meet " + r.formatNamed + " in sums"), std::string::npos)
            << text;
    }
}

namespace {

// Every format the sums meet as the 32-bit, fraction-length-0 format of the
// input itself: "as input" (products, accumulator, states, output, tap sum,
// section values; the multiplicand as the output), or specified 32/0.
FilterDialog inputsOwnFormatDialog(FilterDialog d, bool specified) {
    if (!specified) {
        d.set(37, "2").set(40, "2").set(43, "2").set(46, "2").set(19, "1").set(22, "1").set(28, "1");
        return d;
    }
    d.set(37, "0").set(38, "32").set(39, "0").set(40, "0").set(41, "32").set(42, "0");
    d.set(43, "0").set(44, "32").set(45, "0").set(46, "0").set(47, "32").set(48, "0");
    d.set(19, "2").set(20, "32").set(21, "0");
    d.set(22, "2").set(23, "32").set(25, "0").set(27, "0");
    return d.set(28, "2").set(29, "32").set(30, "0");
}

}  // namespace

// Sums whose result format is their addends' own 32-bit format of fraction
// length 0 (an int32 or sfix32_En0 input, the formats as the input or
// specified 32/0), saturating, in every structure, real and complex, with
// the input at the extremes of its type: the generated code saturates where
// the simulation does (it wrapped: 2^31 - 1 + 2^31 - 1 gave -2). Worked by
// hand, the FIR [1 1] in direct form and symmetric (the tap sum) on
// [2^31 - 1, 2^31 - 1] gives 2^31 - 1 twice.
TEST(WholeBlockSweep, SumsInTheInputsOwn32BitFormatSaturate) {
    constexpr double kMax = 2147483647.0, kMin = -2147483648.0;
    const int sfix32En0 = sfixType(32, 0);
    struct Row {
        Structure s;
        int inputType;
        bool specified, complexInput, complexCoeffs;
        const char* numerator;  // null: the dialog of every structure
    };
    std::vector<Row> rows = {
        {{1, 0}, 6, false, false, false, "[1 1]"},
        {{1, 0}, sfix32En0, false, false, false, "[1 1]"},
        {{1, 7}, 6, false, false, false, "[1 1]"},
        {{1, 7}, 6, true, false, false, "[1 1]"},
    };
    // every structure: the input type, the formats' rule (an sfix32_En0
    // input's own format is not the built-in int32 the formats as the
    // input take: specified) and the mix of real and complex in turn
    for (size_t i = 0; i < kEveryFilterStructure.size(); ++i)
        rows.push_back({kEveryFilterStructure[i], i % 3 == 1 ? sfix32En0 : 6, i % 3 != 0, i % 2 == 1, (i / 2) % 2 == 1,
                        nullptr});
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.s.type << ", structure " << r.s.structure << ", input "
                                        << (r.inputType == 6 ? "int32" : "sfix32_En0")
                                        << (r.specified ? ", specified 32/0" : ", as the input")
                                        << (r.complexInput ? ", complex input" : "")
                                        << (r.complexCoeffs ? ", complex coefficients" : ""));
        FilterDialog d = inputsOwnFormatDialog(dialogFor(r.s), r.specified);
        d.set(34, "1").set(35, "16").set(10, "0").set(9, "[1 1 1]");  // coefficients at best precision in 16 bits
        if (r.numerator) d.set(5, r.numerator);
        if (r.complexCoeffs)
            d.set(5, "[1 0.5+0.5i 0.25i]").set(6, "[1 -0.5i 0.25]").set(7, "[0.5i -0.25]")
                .set(8, "[1 0.5i; 0.5 0; 0.25 0.25i; -0.5 0.25; 0.25i 0]");
        const int steps = r.numerator ? 2 : 6;
        FilterRunSpec setup = simpleSpec(d, r.inputType, 1, 1, steps, r.complexInput);
        setup.input.samples = r.numerator ? reals({kMax, kMax})
                                          : CxVec{{kMax, kMin}, {kMax, kMax}, {kMin, kMax}, {kMax, kMin + 1}, {kMin + 1, kMin},
                                                  {kMax, 0}};
        if (!r.complexInput)
            for (Cx& x : setup.input.samples) x = Cx(x.real(), 0);
        if (r.numerator) {
            FilterRun run(setup);
            run.run(steps);
            EXPECT_EQ(run.outputs(), reals({kMax, kMax}));
        }
        ParityOptions options;
        options.steps = steps;
        options.checkPortable = &r == &rows.front() || &r == &rows.back();  // 64-bit sums on a 32-bit target too
        expectParity(setup, options);
        sweep::expectNoWrappedValueArithmetic(recordCode(setup).source);
    }
}
