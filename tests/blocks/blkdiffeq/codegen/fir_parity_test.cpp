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
