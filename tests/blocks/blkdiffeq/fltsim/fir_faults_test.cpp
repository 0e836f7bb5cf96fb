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
