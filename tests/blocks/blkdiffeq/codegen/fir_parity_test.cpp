// The FIR filter's generated code in direct form and direct form transposed
// compiled and run beside the simulation: outputs and work vectors equal
// after every step, after initialization and after a reset, for double,
// single and fixed-point inputs (wide and narrow formats), real and complex
// signals and coefficients, dialog and port coefficients, one and three
// channels, frames of one and four samples.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "codegen_run.h"
#include "iir_cases.h"

namespace {

struct FirCase {
    std::string name;
    int structure = 0;  // 0 direct form, 1 transposed
    int taps = 3;
    CoeffSource source = CoeffSource::kDialog;
    int channels = 1;
    int frameLength = 4;
    int inputType = 0;
    bool complexInput = false;
    bool complexCoeffs = false;
    std::string ic = "0";
    FilterDialog dialog = losslessDialog();
    int logging = 0;
};

constexpr int kSteps = 4;

CxVec taps(int n, bool complex, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(-8, 8);
    CxVec v;
    for (int i = 0; i < n; ++i) {
        const double re = d(gen) / 4.0;
        v.emplace_back(re, complex ? d(gen) / 4.0 : 0.0);
    }
    return v;
}

FilterRunSpec setupOf(const FirCase& c) {
    FilterDialog d = c.dialog;
    d.set(1, "1").set(2, std::to_string(c.structure)).set(10, c.ic);
    const bool perSample = c.source == CoeffSource::kPortPerSample;
    const int sets = perSample ? c.frameLength : 1;
    FilterRunSpec setup;
    if (c.source == CoeffSource::kDialog) {
        d.set(0, "1").set(5, literalOf(taps(c.taps, c.complexCoeffs, 3u)));
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
    } else {
        d.set(0, "2").set(3, perSample ? "1" : "0");
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
        PortSignal p;
        p.dataType = c.inputType == 0 || c.inputType == 1 ? c.inputType : sfixType(16, 8);
        p.complex = c.complexCoeffs;
        p.frameBased = false;
        p.frameLength = c.taps * sets;
        unsigned seed = 7;
        for (int s = 0; s < kSteps * sets; ++s) {
            const CxVec set = taps(c.taps, c.complexCoeffs, seed++);
            p.samples.insert(p.samples.end(), set.begin(), set.end());
        }
        setup.coefficientPorts = {p};
    }
    setup.logging = c.logging;
    return setup;
}

// The first double case of each structure is also compiled as strict C99
// with gcc and clang, and for a 32-bit target.
bool firstOfItsStructure(const FirCase& c) {
    static std::set<int> seen;
    return c.inputType == 0 && seen.insert(c.structure).second;
}

void check(const FirCase& c) {
    SCOPED_TRACE(c.name + ", structure " + std::to_string(c.structure) + ", " + std::to_string(c.taps) + " taps");
    ParityOptions options;
    options.steps = kSteps;
    options.resetAfter = kSteps / 2;
    options.checkPortable = firstOfItsStructure(c);
    expectParity(setupOf(c), options);
}

}  // namespace

TEST(FirCodegenParity, TapCountsInBothForms) {
    for (int structure : {0, 1}) {
        for (int n : {1, 2, 3, 8}) {
            FirCase c;
            c.name = "double";
            c.structure = structure;
            c.taps = n;
            c.ic = n > 1 ? literalOf(taps(n - 1, false, 5u)) : "0";
            check(c);
        }
    }
}

TEST(FirCodegenParity, TypesComplexitiesAndLayouts) {
    for (int structure : {0, 1}) {
        FirCase single;
        single.name = "single, complex input, 3 channels, frame 1";
        single.structure = structure;
        single.inputType = 1;
        single.complexInput = true;
        single.channels = 3;
        single.frameLength = 1;
        check(single);

        FirCase cx;
        cx.name = "double, complex coefficients from a port per frame, 3 channels";
        cx.structure = structure;
        cx.complexCoeffs = true;
        cx.source = CoeffSource::kPortPerFrame;
        cx.channels = 3;
        check(cx);

        FirCase perSample;
        perSample.name = "single, complex both, port per sample";
        perSample.structure = structure;
        perSample.inputType = 1;
        perSample.complexInput = true;
        perSample.complexCoeffs = true;
        perSample.source = CoeffSource::kPortPerSample;
        perSample.taps = 4;
        check(perSample);

        FirCase fixed;
        fixed.name = "fixed point, wide formats, 3 channels";
        fixed.structure = structure;
        fixed.inputType = fixedInputType();
        fixed.channels = 3;
        fixed.ic = "[1 -2]";
        check(fixed);

        FirCase narrow;
        narrow.name = "fixed point, narrow formats, complex";
        narrow.structure = structure;
        narrow.inputType = fixedInputType();
        narrow.complexInput = true;
        narrow.dialog = narrowDialog(3, 1);
        check(narrow);

        FirCase logged;
        logged.name = "double with logging on";
        logged.structure = structure;
        logged.logging = 1;
        logged.taps = 5;
        check(logged);
    }
}

// A real value times a complex one in the direct form, worked by hand: each
// part of the product is put into the accumulator format before the sum
// takes it. Input sfix16_En12, coefficients at best precision in 16 bits,
// product 32/20, output 16/12, rounding toward zero, saturation; the first
// output is x·h0 + s·h1 with the initial state s.
TEST(FirCodegenParity, RealByComplexProductsEnterTheAccumulatorFormat) {
    struct Row {
        const char* name;
        Cx x;
        const char* coefficients;
        const char* state;
        int accumWord, accumFrac;
        Cx first;
    };
    const Row rows[] = {
        // -7.2-2.4i saturates to -0.125-0.125i, 1.04 to 0.125-2^-20: their sum
        // rounds to 0 (summed before the quantization: 0.124755859375).
        {"real input, complex coefficients, saturating", Cx(-8, 0), "[0.9+0.3i -1.3]", "-0.8", 18, 20, Cx(0, -0.125)},
        // 0.90021... floors to 0.8984375 and -0.00017... to 0 at 8 bits,
        // where their sum would give 0.89453125.
        {"real input, complex coefficients, rounding", Cx(1.000244140625, 0), "[0.9+0.3i 0.7]", "-0.000244140625",
         40, 8, Cx(0.8984375, 0.296875)},
        {"complex input, real coefficients", Cx(-8, 0), "[0.9 -1.3]", "-0.8", 18, 20, Cx(0, 0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FilterDialog d = losslessDialog();
        d.set(0, "1").set(1, "1").set(2, "0").set(5, r.coefficients).set(10, r.state);
        d.set(34, "1").set(35, "16");
        d.set(37, "0").set(38, "32").set(39, "20");
        d.set(40, "0").set(41, std::to_string(r.accumWord)).set(42, std::to_string(r.accumFrac));
        d.set(46, "0").set(47, "16").set(48, "12");
        d.set(49, "7").set(50, "2");
        const bool complexInput = std::string(r.name).rfind("complex input", 0) == 0;
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 12), 1, 1, 2, complexInput);
        setup.input.samples = {r.x, r.x};
        FilterRun run(setup);
        run.run(1);
        ASSERT_FALSE(run.outputs().empty());
        EXPECT_EQ(run.outputs()[0], r.first);
        ParityOptions options;
        options.steps = 2;
        expectParity(setup, options);
    }
}
