// The FIR factory's refusals, with nothing stored, and the run-time
// behaviour of the filter object: resets, tuning and start/terminate.
#include <gtest/gtest.h>

#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "filter_fixture.h"
#include "filter_run.h"
#include "filter_run_checks.h"
#include "sim/errors.h"

namespace {

FilterDialog firDialog(int structure) {
    return losslessDialog().set(1, "1").set(2, std::to_string(structure)).set(5, "[1 2 -1 3]").set(7, "[0.5 -0.25 2 1]").set(10, "0");
}

}  // namespace

TEST(FirFltptFaults, StructuresWithoutAnFirCodeAreRefused) {
    for (int structure : {2, 3, 4, 5}) {
        FilterRun run(simpleSpec(firDialog(structure), 0));
        EXPECT_EQ(initializeError(run), "dsp:system:invalidFirFiltStruct") << structure;
        EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);

        FilterFixture f(firDialog(structure));
        f.setInput(0, 0, {4, 1}, 0, 1);
        f.setOutput(0);
        createFltptFilterCache(f.block());
        EXPECT_EQ(f.firstErrorId(), "dsp:system:invalidFirFiltStruct") << structure;
        EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
    }
}

TEST(FirFltptFaults, EmptyCoefficientsAreRefused) {
    // Through the simulator: an empty dialog numerator or reflection vector.
    // (The simulator's sources cannot carry a port of width 0.)
    for (int structure : {0, 1, 6}) {
        FilterRun run(simpleSpec(firDialog(structure).set(5, "[]").set(7, "[]"), 0));
        EXPECT_NE(initializeError(run), "") << structure;
        EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);
    }

    // The factory's own guard: no coefficient run-time parameter registered.
    FilterFixture f(firDialog(0));
    f.setInput(0, 0, {4, 1}, 0, 1);
    f.setOutput(0);
    createFltptFilterCache(f.block());
    EXPECT_EQ(f.firstErrorId(), "dsp:system:emptyFilterCoeffs");
    EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
}

TEST(FirFltptRun, AFrameEqualsStepsOfOneSample) {
    for (int structure : {0, 1, 6}) {
        const char* ic = structure == 6 ? "[1 -2 3 1]" : "[1 -2 3]";
        FilterRunSpec framed = simpleSpec(firDialog(structure).set(10, ic), 0, 2, 6, 2);
        FilterRunSpec single = framed;
        single.input.frameLength = 1;
        // The same sequences per channel, one sample a step.
        std::vector<CxVec> channels;
        for (int ch = 0; ch < 2; ++ch) channels.push_back(channelSamples(framed.input.samples, 2, 6, ch));
        single.input.samples = framesOf(channels, 1);
        FilterRun a(framed), b(single);
        a.run(2);
        b.run(12);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(channelSamples(a.outputs(), 2, 6, ch), channelSamples(b.outputs(), 2, 1, ch)) << structure;
    }
}

TEST(FirFltptRun, AResetGivesWhatAFreshRunGives) {
    fltsim::expectResetGivesAFreshRun(simpleSpec(firDialog(0).set(10, "[1 -2 3]"), 0, 1, 5, 2), "direct form");
}

TEST(FirFltptRun, TunedCoefficientsTakeEffectAtTheNextStepKeepingTheStates) {
    FilterRunSpec setup = simpleSpec(firDialog(1).set(5, "[1 1 0 0]"), 0, 1, 1, 2);
    setup.input.samples = reals({2, 3});
    FilterRun run(setup);
    run.run(1);
    run.tune(5, "[0 0 1 0]");
    run.run(1);
    EXPECT_EQ(run.outputs()[0], Cx(2, 0));
    // The new h[0] = 0 meets x = 3; s[0] = 1·2 was formed in the first step
    // and kept: 0·3 + 2.
    EXPECT_EQ(run.outputs()[1], Cx(2, 0));
    EXPECT_THROW(run.tune(5, "[1 2]"), sim::BlockError);
}

// Under LeakSanitizer: the object built at start is freed at terminate.
TEST(FirFltptRun, StartAndTerminateManyTimes) {
    for (int k = 0; k < 100; ++k) {
        FilterRun run(simpleSpec(firDialog(k % 2 == 0 ? 0 : 6), k % 3 == 0 ? 1 : 0, 1, 1, 1));
        run.run(1);
    }
}

// Complex initial conditions need complex states. A real-input FIR filter in
// direct, symmetric or antisymmetric form keeps real states even when its
// complex coefficients make the output complex: such initial conditions are
// refused before the run (they used to lose their imaginary part: h = [1 1i],
// initial condition 5i and zero input gave 0 instead of -5), as they are on
// a filter whose output is real. Complex states take them.
TEST(FirFltptFaults, ComplexInitialConditionsNeedComplexStates) {
    const struct {
        const char* name;
        int filterType, structure;
        const char* coefficients;
        const char* ic;
        bool complexInput;
        const char* error;  // "" accepted
    } cases[] = {
        {"direct form, complex taps", 1, 0, "[1 1i]", "5i", false, "dsp:system:initCondCmplxStatesReal"},
        {"symmetric, complex taps", 1, 7, "[1i 2 1i]", "[0 5i]", false, "dsp:system:initCondCmplxStatesReal"},
        {"antisymmetric, complex taps", 1, 8, "[1i 0 -1i]", "[1 2-1i]", false, "dsp:system:initCondCmplxStatesReal"},
        {"direct form, real taps (real output)", 1, 0, "[1 2]", "5i", false, "dspshared:system:initCondCmplxInputReal"},
        {"direct form, complex input", 1, 0, "[1 1i]", "5i", true, ""},
        {"transposed, complex taps", 1, 1, "[1 1i]", "5i", false, ""},
        {"lattice, complex reflection coefficients", 1, 6, "[1 1i]", "[5i 0]", false, ""},
        {"direct form, complex taps, real initial conditions", 1, 0, "[1 1i]", "5", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterDialog d = losslessDialog()
                             .set(1, std::to_string(c.filterType))
                             .set(2, std::to_string(c.structure))
                             .set(5, c.coefficients)
                             .set(7, c.coefficients)
                             .set(10, c.ic);
        FilterRun run(simpleSpec(d, 0, 1, 1, 1, c.complexInput));
        EXPECT_EQ(initializeError(run), c.error);
    }
    // The accepted direct form with complex input: y0 = h1 * 5i = -5.
    FilterRunSpec zero = simpleSpec(firDialog(0).set(5, "[1 1i]").set(10, "5i"), 0, 1, 1, 1, true);
    zero.input.samples = {Cx(0, 0)};
    FilterRun run(zero);
    run.run(1);
    EXPECT_EQ(run.outputs(), (CxVec{Cx(-5, 0)}));
}
