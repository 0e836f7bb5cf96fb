// The all-pole filter's generated code in direct form (the floating-point
// and the general emitter) and direct form transposed, compiled and run
// beside the simulation: outputs and work vectors equal after every step,
// after initialization and after a reset. a0 of 1, 2 and 2i (an exact
// fixture: the simulation divides by Smith's method, the code by |a0|^2
// and conj(a0)), double, single and fixed point, dialog and port
// coefficients, one and three channels.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codegen_run.h"
#include "iir_cases.h"

namespace {

// The defaults make a lossless double case with a three-coefficient dialog denominator and zero
// initial states, so a test sets just the fields in which it differs.
struct AllPoleCase {
    std::string name;
    int structure = 0;  // 0 direct form, 1 transposed
    CxVec a = reals({1, -0.5, 0.25});
    CoeffSource source = CoeffSource::kDialog;
    int channels = 1;
    int frameLength = 4;
    int inputType = 0;
    bool complexInput = false;
    std::string ic = "0";
    FilterDialog dialog = losslessDialog();
    int logging = 0;
};

constexpr int kSteps = 4;

// Edits a copy of the case's dialog, so the structure, ic and coefficient entries take precedence
// over what that dialog held. The coefficients then go in as text in entry 6, or as one port
// signal long enough for all kSteps steps.
FilterRunSpec setupOf(const AllPoleCase& c) {
    FilterDialog d = c.dialog;
    d.set(1, "2").set(2, std::to_string(c.structure)).set(10, c.ic);
    const bool perSample = c.source == CoeffSource::kPortPerSample;
    const int sets = perSample ? c.frameLength : 1;
    bool complexCoeffs = false;
    for (const Cx& v : c.a) complexCoeffs = complexCoeffs || v.imag() != 0.0;
    FilterRunSpec setup;
    if (c.source == CoeffSource::kDialog) {
        d.set(0, "1").set(6, literalOf(c.a));
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
    } else {
        // Entry 4 is "1" only for an a0 of exactly 1; the port cases with a0 = 2 set "0".
        d.set(0, "2").set(3, perSample ? "1" : "0").set(4, c.a[0] == Cx(1, 0) ? "1" : "0");
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
        PortSignal p;
        // Floating-point coefficients share the input's type; any other input type gets 16-bit
        // coefficients with 8 fraction bits.
        p.dataType = c.inputType == 0 || c.inputType == 1 ? c.inputType : sfixType(16, 8);
        p.complex = complexCoeffs;
        p.frameBased = false;
        // Holds one step's coefficients: three coefficients over a frame of 4 make 12 values when
        // read per sample, and 3 when read per frame.
        p.frameLength = static_cast<int>(c.a.size()) * sets;
        static const double kFactors[] = {1.0, 0.5, -1.0, 0.25};
        for (int s = 0; s < kSteps * sets; ++s) {
            CxVec set = c.a;
            // Scaling starts at m = 1 so that a0 keeps the value entry 4 was chosen from. For {2,
            // -0.5, 0.25} the second set is {2, -0.25, 0.125}, so neighbouring samples of a frame
            // use different coefficients.
            if (perSample)
                for (std::size_t m = 1; m < set.size(); ++m) set[m] *= kFactors[s % 4];
            p.samples.insert(p.samples.end(), set.begin(), set.end());
        }
        setup.coefficientPorts = {p};
    }
    setup.logging = c.logging;
    return setup;
}

// The first double case of each structure is also compiled as strict C99
// with gcc and clang, and for a 32-bit target.
bool firstOfItsStructure(const AllPoleCase& c) {
    // The set lives as long as the process, and the type test comes first, so a case that is not
    // double never uses up its structure's turn. A call for a double case records it, so ask once
    // per case.
    static std::set<int> seen;
    return c.inputType == 0 && seen.insert(c.structure).second;
}

void check(const AllPoleCase& c) {
    SCOPED_TRACE(c.name + ", structure " + std::to_string(c.structure) + ", " + literalOf(c.a));
    ParityOptions options;
    options.steps = kSteps;
    // Two steps run before the reset and two after it, so the restart is compared from states that
    // have been in use.
    options.resetAfter = kSteps / 2;
    options.checkPortable = firstOfItsStructure(c);
    expectParity(setupOf(c), options);
}

}  // namespace

TEST(AllPoleCodegenParity, CoefficientCountsAndA0) {
    for (int structure : {0, 1}) {
        for (const CxVec& a : {reals({1}), reals({2}), reals({1, -0.5}), reals({2, -0.5}),
                               reals({1, -0.5, 0.25, 0.125, -0.0625}), reals({2, -0.75, 0.25, 0.125, -0.0625})}) {
            AllPoleCase c;
            c.name = "double";
            c.structure = structure;
            c.a = a;
            // A single coefficient leaves the filter without delays, so a nonzero initial value is
            // given only from two coefficients on.
            c.ic = a.size() > 1 ? "0.5" : "0";
            check(c);
        }
    }
}

TEST(AllPoleCodegenParity, TypesComplexitiesAndLayouts) {
    for (int structure : {0, 1}) {
        AllPoleCase complexA0;
        complexA0.name = "double, complex a0 = 2i, complex input (exact fixture)";
        complexA0.structure = structure;
        // Here 1/a0 = conj(a0)/|a0|^2 = -2i/4 = -0.5i, a power of two, so both ways of dividing
        // agree to the bit: a1/a0 is 0.25-0.25i.
        complexA0.a = {Cx(0, 2), Cx(0.5, 0.5), Cx(0, -0.25)};
        complexA0.complexInput = true;
        complexA0.channels = 3;
        check(complexA0);

        AllPoleCase single;
        single.name = "single, complex input, 3 channels, frame 1";
        single.structure = structure;
        single.inputType = 1;
        single.complexInput = true;
        single.channels = 3;
        single.frameLength = 1;
        // Two values, one for each delay of the default three-coefficient denominator; a longer or
        // shorter a would need another vector.
        single.ic = "[1 -2]";
        check(single);

        AllPoleCase portFrame;
        portFrame.name = "double, a0 = 2 from a port per frame, 3 channels";
        portFrame.structure = structure;
        portFrame.a = reals({2, -0.5, 0.25});
        portFrame.source = CoeffSource::kPortPerFrame;
        portFrame.channels = 3;
        check(portFrame);

        AllPoleCase portSample;
        portSample.name = "single, a0 = 2 from a port per sample";
        portSample.structure = structure;
        portSample.inputType = 1;
        portSample.a = reals({2, -0.5, 0.25});
        portSample.source = CoeffSource::kPortPerSample;
        check(portSample);

        AllPoleCase fixed;
        fixed.name = "fixed point, wide formats, 3 channels";
        fixed.structure = structure;
        fixed.inputType = fixedInputType();
        fixed.channels = 3;
        fixed.ic = "[1 -2]";
        check(fixed);

        AllPoleCase narrow;
        narrow.name = "fixed point, narrow formats, complex input";
        narrow.structure = structure;
        narrow.inputType = fixedInputType();
        narrow.complexInput = true;
        narrow.dialog = narrowDialog(3, 1);
        check(narrow);

        AllPoleCase logged;
        logged.name = "double with logging on (the general emitter)";
        logged.structure = structure;
        logged.logging = 1;
        logged.a = reals({1, -0.5, 0.25, 0.125});
        check(logged);
    }
}
