// The FIR and all-pole lattices' generated code compiled and run beside the
// simulation: outputs and work vectors equal after every step, after
// initialization and after a reset, for 1, 2 and 5 reflection coefficients,
// real and complex, double, single and fixed point, dialog and port
// coefficients, one and three channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "codegen_run.h"
#include "iir_cases.h"

namespace {

struct LatticeCase {
    std::string name;
    int type = 1;  // 1 FIR, 2 all-pole
    CxVec k = reals({0.5, -0.25});
    CoeffSource source = CoeffSource::kDialog;
    int channels = 1;
    int frameLength = 4;
    int inputType = 0;
    bool complexInput = false;
    std::string ic = "0";
    FilterDialog dialog = losslessDialog();
};

constexpr int kSteps = 4;

FilterRunSpec setupOf(const LatticeCase& c) {
    FilterDialog d = c.dialog;
    d.set(1, std::to_string(c.type)).set(2, "6").set(10, c.ic);
    const bool perSample = c.source == CoeffSource::kPortPerSample;
    const int sets = perSample ? c.frameLength : 1;
    bool complexCoeffs = false;
    for (const Cx& v : c.k) complexCoeffs = complexCoeffs || v.imag() != 0.0;
    FilterRunSpec setup;
    if (c.source == CoeffSource::kDialog) {
        d.set(0, "1").set(7, literalOf(c.k));
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
    } else {
        d.set(0, "2").set(3, perSample ? "1" : "0");
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
        PortSignal p;
        p.dataType = c.inputType == 0 || c.inputType == 1 ? c.inputType : sfixType(16, 8);
        p.complex = complexCoeffs;
        p.frameBased = false;
        p.frameLength = static_cast<int>(c.k.size()) * sets;
        static const double kFactors[] = {1.0, 0.5, -1.0, 0.25};
        for (int s = 0; s < kSteps * sets; ++s) {
            CxVec set = c.k;
            if (perSample)
                for (Cx& v : set) v *= kFactors[s % 4];
            p.samples.insert(p.samples.end(), set.begin(), set.end());
        }
        setup.coefficientPorts = {p};
    }
    return setup;
}

// The first double case of each type is also compiled as strict C99
// with gcc and clang, and for a 32-bit target.
bool firstOfItsStructure(const LatticeCase& c) {
    static std::set<int> seen;
    return c.inputType == 0 && seen.insert(c.type).second;
}

void check(const LatticeCase& c) {
    SCOPED_TRACE(c.name + (c.type == 1 ? ", FIR" : ", all-pole") + ", " + literalOf(c.k));
    ParityOptions options;
    options.steps = kSteps;
    options.resetAfter = kSteps / 2;
    options.checkPortable = firstOfItsStructure(c);
    expectParity(setupOf(c), options);
}

}  // namespace

TEST(LatticeCodegenParity, CoefficientCounts) {
    for (int type : {1, 2}) {
        for (const CxVec& k : {reals({0.5}), reals({0.5, -0.25}), reals({0.5, -0.25, 0.75, 0.125, -0.5})}) {
            LatticeCase c;
            c.name = "double";
            c.type = type;
            c.k = k;
            c.ic = "0.5";
            check(c);
        }
    }
}

TEST(LatticeCodegenParity, TypesComplexitiesAndLayouts) {
    for (int type : {1, 2}) {
        LatticeCase complexK;
        complexK.name = "double, complex coefficients, real input, 3 channels";
        complexK.type = type;
        complexK.k = {Cx(0.5, 0.25), Cx(-0.25, 0.5), Cx(0.125, -0.5)};
        complexK.channels = 3;
        check(complexK);

        LatticeCase single;
        single.name = "single, complex input, frame 1";
        single.type = type;
        single.inputType = 1;
        single.complexInput = true;
        single.frameLength = 1;
        single.ic = "[1 -2]";
        check(single);

        LatticeCase portFrame;
        portFrame.name = "double, complex both, port per frame";
        portFrame.type = type;
        portFrame.complexInput = true;
        portFrame.k = {Cx(0.5, 0.25), Cx(-0.25, 0.5)};
        portFrame.source = CoeffSource::kPortPerFrame;
        check(portFrame);

        LatticeCase portSample;
        portSample.name = "single, port per sample, 3 channels";
        portSample.type = type;
        portSample.inputType = 1;
        portSample.k = reals({0.5, -0.25, 0.75});
        portSample.source = CoeffSource::kPortPerSample;
        portSample.channels = 3;
        check(portSample);

        LatticeCase fixed;
        fixed.name = "fixed point, wide formats, 3 channels";
        fixed.type = type;
        fixed.inputType = fixedInputType();
        fixed.channels = 3;
        check(fixed);

        LatticeCase narrow;
        narrow.name = "fixed point, narrow formats, complex input";
        narrow.type = type;
        narrow.inputType = fixedInputType();
        narrow.complexInput = true;
        narrow.dialog = narrowDialog(3, 1);
        check(narrow);

        // The stage temporaries: one in the states' format, one in the
        // accumulator's, here the narrower.
        LatticeCase narrowAccum;
        narrowAccum.name = "fixed point, accumulator narrower than the states";
        narrowAccum.type = type;
        narrowAccum.k = reals({0.75, -0.5, 0.625});
        narrowAccum.inputType = fixedInputType();
        narrowAccum.dialog = withNarrowAccumulators(losslessDialog(), 2);
        check(narrowAccum);
    }
}

// Complex reflection coefficients whose imaginary part is the most negative
// value of the coefficient format: its conjugate does not fit there, and
// wraps onto itself or saturates to the largest value, in the code as in the
// simulation. Frames [1 0] first; a row's hand-worked output is sample 1 of
// the simulation (k2 = -0.5i at fraction 16 conjugates to -0.5i with wrap,
// so y(1) = 0.3·conj(k2) rounds to -0.150146484375i in the FIR lattice and
// +0.14990234375i in the all-pole lattice). Only the backward path takes
// the conjugate, so the last coefficient's never enters.
TEST(LatticeCodegenParity, ConjugateOfTheMostNegativeImaginaryPart) {
    struct Row {
        int type;
        CxVec k;
        int coeffWordLength;
        int coeffFracLength;  // -1: best precision
        int overflowPopup;    // 1 wrap, 2 saturate
        Cx sample1 = Cx(0, 0);
        bool handWorked = false;
    };
    const Row rows[] = {
        {1, {0, Cx(0, -0.5), 0.3}, 16, -1, 1, Cx(0, -0.150146484375), true},
        {2, {0, Cx(0, -0.5), 0.3}, 16, -1, 1, Cx(0, 0.14990234375), true},
        {1, {Cx(0, -0.5), 0.3}, 16, -1, 2},  // the first coefficient
        {2, {Cx(0, -1), 0.5}, 16, -1, 2},
        {1, {Cx(0, -0.95), 0.25}, 8, 8, 1},  // -0.95 saturated to -0.5 in 8 bits
        {2, {Cx(0, -0.95), 0.25}, 8, 8, 2},
        {1, {Cx(-0.5, -0.5), 0.25}, 12, -1, 2},
        {2, {Cx(-0.5, -0.5), 0.25}, 12, -1, 1},
    };
    for (const Row& r : rows) {
        LatticeCase c;
        c.name = "most negative imaginary part, overflow popup " + std::to_string(r.overflowPopup);
        c.type = r.type;
        c.k = r.k;
        c.frameLength = 2;
        c.inputType = sfixType(16, 12);
        c.complexInput = true;
        FilterDialog& d = c.dialog;
        d.set(34, r.coeffFracLength < 0 ? "1" : "0").set(35, std::to_string(r.coeffWordLength));
        d.set(36, std::to_string(std::max(r.coeffFracLength, 0)));
        d.set(38, "32").set(39, "20").set(41, "40").set(42, "20").set(44, "24").set(45, "12");
        d.set(47, "16").set(48, "12").set(49, "3").set(50, std::to_string(r.overflowPopup));
        FilterRunSpec setup = setupOf(c);
        setup.input.samples = {1, 0, Cx(0, 1), Cx(-0.5, 0.25), 0.75, Cx(-1, -1), 0, 1};
        SCOPED_TRACE(c.name + (c.type == 1 ? ", FIR, " : ", all-pole, ") + literalOf(c.k));
        if (r.handWorked) {
            FilterRun run(setup);
            run.run(1);
            EXPECT_EQ(run.outputs().at(1), r.sample1);
        }
        ParityOptions options;
        options.steps = kSteps;
        options.resetAfter = kSteps / 2;
        expectParity(setup, options);
    }
}
