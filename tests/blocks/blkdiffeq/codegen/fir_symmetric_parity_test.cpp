// The symmetric and antisymmetric FIR filters' generated code compiled and
// run beside the simulation: outputs and work vectors equal after every
// step, after initialization and after a reset, for L = 2, 3, 4 and 7,
// double, single and fixed point, dialog and per-frame port coefficients.
// Per-sample port coefficients never reach code generation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codegen_run.h"
#include "iir_cases.h"
#include "sim/errors.h"

namespace {

struct SymCase {
    std::string name;
    int structure = 7;  // 7 symmetric, 8 antisymmetric
    CxVec h = reals({0.5, -0.25, 0.75});
    CoeffSource source = CoeffSource::kDialog;
    int channels = 1;
    int frameLength = 4;
    int inputType = 0;
    bool complexInput = false;
    std::string ic = "0";
    FilterDialog dialog = losslessDialog();
    CxVec samples;  // every step's frames; empty: random integers
};

constexpr int kSteps = 4;

FilterRunSpec setupOf(const SymCase& c) {
    FilterDialog d = c.dialog;
    d.set(1, "1").set(2, std::to_string(c.structure)).set(10, c.ic);
    bool complexCoeffs = false;
    for (const Cx& v : c.h) complexCoeffs = complexCoeffs || v.imag() != 0.0;
    FilterRunSpec setup;
    if (c.source == CoeffSource::kDialog) {
        d.set(0, "1").set(5, literalOf(c.h));
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
    } else {
        const bool perSample = c.source == CoeffSource::kPortPerSample;
        d.set(0, "2").set(3, perSample ? "1" : "0");
        setup = simpleSpec(d, c.inputType, c.channels, c.frameLength, kSteps, c.complexInput);
        PortSignal p;
        p.dataType = c.inputType == 0 || c.inputType == 1 ? c.inputType : sfixType(16, 8);
        p.complex = complexCoeffs;
        p.frameBased = false;
        const int sets = perSample ? c.frameLength : 1;
        p.frameLength = static_cast<int>(c.h.size()) * sets;
        for (int s = 0; s < kSteps * sets; ++s) p.samples.insert(p.samples.end(), c.h.begin(), c.h.end());
        setup.coefficientPorts = {p};
    }
    if (!c.samples.empty()) setup.input.samples = c.samples;
    return setup;
}

// The first double case of each structure is also compiled as strict C99
// with gcc and clang, and for a 32-bit target.
bool firstOfItsStructure(const SymCase& c) {
    static std::set<int> seen;
    return c.inputType == 0 && seen.insert(c.structure).second;
}

void check(const SymCase& c) {
    SCOPED_TRACE(c.name + ", structure " + std::to_string(c.structure) + ", " + literalOf(c.h));
    ParityOptions options;
    options.steps = kSteps;
    options.resetAfter = kSteps / 2;
    options.checkPortable = firstOfItsStructure(c);
    expectParity(setupOf(c), options);
}

}  // namespace

TEST(FirSymmetricCodegenParity, Lengths) {
    for (int structure : {7, 8}) {
        for (const CxVec& h : {reals({0.5, 0.5}), reals({0.5, -0.25, 0.5}), reals({0.5, -0.25, -0.25, 0.5}),
                               reals({0.25, -0.5, 0.75, 1, 0.75, -0.5, 0.25})}) {
            SymCase c;
            c.name = "double";
            c.structure = structure;
            c.h = h;
            c.ic = "0.5";
            check(c);
        }
    }
}

TEST(FirSymmetricCodegenParity, TypesComplexitiesAndLayouts) {
    for (int structure : {7, 8}) {
        SymCase cx;
        cx.name = "double, complex both, 3 channels";
        cx.structure = structure;
        cx.h = {Cx(0.5, 0.25), Cx(-0.25, 0.5), Cx(0.75, 0), Cx(-0.25, 0.5), Cx(0.5, 0.25)};
        cx.complexInput = true;
        cx.channels = 3;
        check(cx);

        SymCase single;
        single.name = "single, complex input, frame 1, port per frame";
        single.structure = structure;
        single.inputType = 1;
        single.complexInput = true;
        single.frameLength = 1;
        single.source = CoeffSource::kPortPerFrame;
        single.h = reals({0.5, -0.25, -0.25, 0.5});
        check(single);

        SymCase fixed;
        fixed.name = "fixed point, wide formats, 3 channels";
        fixed.structure = structure;
        fixed.inputType = fixedInputType();
        fixed.channels = 3;
        fixed.ic = "[1 -2]";
        check(fixed);

        SymCase narrow;
        narrow.name = "fixed point, narrow formats, complex input";
        narrow.structure = structure;
        narrow.inputType = fixedInputType();
        narrow.complexInput = true;
        narrow.dialog = narrowDialog(3, 1);
        check(narrow);
    }
}

// Pairs of -8..8 samples reach -16..16, beyond the -8..8 of the accumulator
// and within the tap sum's: the pair is summed in the tap-sum format, so
// the accumulator saturates or wraps only the products' sum.
TEST(FirSymmetricCodegenParity, PairSumsWiderThanTheAccumulator) {
    struct Row {
        int structure;
        CxVec h;
        bool complexInput;
        int overflowPopup;  // 1 wrap, 2 saturate
    };
    const CxVec odd = reals({0.5, -0.25, 0.75, -0.25, 0.5});
    const CxVec even = reals({0.5, -0.25, -0.25, 0.5});
    const Row rows[] = {
        {7, odd, false, 2},
        {7, even, true, 1},
        {8, odd, false, 1},
        {8, even, true, 2},
    };
    for (const Row& r : rows) {
        SymCase c;
        c.name = std::string(r.complexInput ? "complex" : "real") + " input, " +
                 (r.overflowPopup == 1 ? "wrap" : "saturate") + ", accumulator narrower than the pair sums";
        c.structure = r.structure;
        c.h = r.h;
        c.complexInput = r.complexInput;
        c.inputType = fixedInputType();
        c.dialog = withNarrowAccumulators(losslessDialog(), r.overflowPopup);
        check(c);
    }
}

// Q(16, 12) pairs 6 + 6 and -6 - 6 (the antisymmetric filter: -6 - 6 and
// 6 - -6) times 0.25, with the middle input 0: outputs 2 and 5 are exactly
// 3 and -3 (-3 and 3), in the simulation and in the generated code,
// although the accumulator (Q(24, 20)) holds only -8..8.
TEST(FirSymmetricCodegenParity, PairBeyondTheAccumulatorHandWorked) {
    for (int structure : {7, 8}) {
        SymCase c;
        c.name = "hand-worked pairs";
        c.structure = structure;
        c.h = reals({0.25, 0.1, 0.25});
        c.inputType = sfixType(16, 12);
        c.frameLength = 6;
        c.dialog = withNarrowAccumulators(losslessDialog(), 2);
        const CxVec frame = structure == 7 ? reals({6, 0, 6, -6, 0, -6}) : reals({6, 0, -6, -6, 0, 6});
        for (int step = 0; step < kSteps; ++step) c.samples.insert(c.samples.end(), frame.begin(), frame.end());
        check(c);
        FilterRun run(setupOf(c));
        run.run(1);
        ASSERT_EQ(run.outputs().size(), 6u);
        const double sign = structure == 7 ? 1.0 : -1.0;
        EXPECT_EQ(run.outputs()[2], Cx(3 * sign, 0)) << structure;
        EXPECT_EQ(run.outputs()[5], Cx(-3 * sign, 0)) << structure;
    }
}

// Per-sample port coefficients of a symmetric filter with frames longer
// than one sample are refused at the work widths: code generation, which
// runs the start-up first, never reaches the generator.
TEST(FirSymmetricCodegenParity, PerSampleCoefficientsNeverReachTheGenerator) {
    for (int structure : {7, 8}) {
        SymCase c;
        c.structure = structure;
        c.source = CoeffSource::kPortPerSample;
        try {
            recordCode(setupOf(c));
            ADD_FAILURE() << "no refusal, structure " << structure;
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "dsp:system:symFirPerSampleCoeffsNotAllowed") << structure;
        }
    }
}
