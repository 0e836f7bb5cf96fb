// The second-order-section set-up: the scale-value count checked before any
// pointer is fetched, the refused structures and coefficient ports (no
// object stored), tuned coefficients on the old states, and many
// constructions and terminations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "filter_fixture.h"
#include "sim/plugin.h"
#include "sos_run.h"
#include "template_rigs.h"

namespace {

const sim::Callbacks& plugin() {
    static const std::shared_ptr<sim::Plugin> p = sim::Plugin::load("blkdiffeq");
    return p->callbacks();
}

const SectionList kTwoSections = {{1, 0.5, -1, -1, 1}, {0.5, -1, 2, 1, 0}};

// A bare record in the run phase with the two coefficient run-time
// parameters registered with the given element counts, and no port or work
// vector: fetching any of them would be reported.
void registerCounts(FilterFixture& f, int coefficients, int scaleValues) {
    SysObjAdaptorSFun& r = f.record();
    r.phase = sysobj::host::Phase::running;
    r.numRunTimeParams = 3;
    r.rtps.resize(3);
    for (int i : {1, 2}) {
        r.rtps[static_cast<std::size_t>(i)].registered = true;
        r.rtps[static_cast<std::size_t>(i)].numElements = i == 1 ? coefficients : scaleValues;
    }
}

}  // namespace

TEST(SosFltptSetup, AWrongScaleValueCountIsRefusedBeforeAnyPointerIsFetched) {
    for (int structure = 2; structure <= 5; ++structure) {
        for (int scaleValues : {2, 4}) {
            FilterFixture f(sectionDialog(structure, kTwoSections, {1, 1, 1}));
            registerCounts(f, 10, scaleValues);
            createFltptFilterCache(f.block());
            EXPECT_EQ(f.messageIds(), std::vector<std::string>{"dsp:system:scaleValuesWrongNum"}) << structure;
            EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
        }
    }
    // Through the simulator the dialog check refuses it first; three scale
    // values for ten coefficients build.
    FilterRun refused(simpleSpec(sectionDialog(4, kTwoSections, {1, 1}), 0));
    EXPECT_EQ(initializeError(refused), "dsp:system:scaleValNotScalarOrWrongLen");
    EXPECT_EQ(sysobj::bsGetUserData(refused.filter().record()), nullptr);
    FilterRun built(simpleSpec(sectionDialog(4, kTwoSections, {1, 1, 1}), 0));
    EXPECT_EQ(initializeError(built), "");
    EXPECT_NE(sysobj::bsGetUserData(built.filter().record()), nullptr);
}

TEST(SosFltptSetup, StructuresOfOtherFilterTypesAreRefused) {
    for (int structure : {0, 1, 6, 7, 8}) {
        FilterFixture f(sectionDialog(structure, kTwoSections, {1, 1, 1}));
        registerCounts(f, 10, 3);
        createFltptFilterCache(f.block());
        EXPECT_EQ(f.messageIds(), std::vector<std::string>{"dsp:system:biquadFiltStructInvalid"}) << structure;
        EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);

        FilterRun run(simpleSpec(sectionDialog(structure, kTwoSections, {1, 1, 1}), 0));
        EXPECT_NE(initializeError(run), "") << structure;
        EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);
    }
}

// Sections from ports would have no coefficient run-time parameters (index
// 1 would be the denominator-side initial conditions): refused by the
// dialog check, and by the factory for a record that got past it.
TEST(SosFltptSetup, SectionsFromPortsNeverReachTheFactory) {
    FilterRunSpec setup = simpleSpec(sectionDialog(2, kTwoSections, {1, 1, 1}).set(0, "2"), 0);
    PortSignal port;
    port.frameBased = false;
    port.frameLength = 10;
    port.samples = CxVec(30, Cx(1, 0));
    setup.coefficientPorts = {port};
    FilterRun run(setup);
    EXPECT_EQ(initializeError(run), "dsp:system:sosCoeffsFromPortsNotAllowed");
    EXPECT_EQ(sysobj::bsGetUserData(run.filter().record()), nullptr);

    FilterFixture f(sectionDialog(2, kTwoSections, {1, 1, 1}).set(0, "2"));
    registerCounts(f, 10, 3);
    createFltptFilterCache(f.block());
    EXPECT_EQ(f.messageIds(), std::vector<std::string>{"dsp:system:sosCoeffsFromPortsNotAllowed"});
    EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
}

// Tuned sections and scale values run from the next step on the states the
// old ones left, in every structure: the same as a hand-built object whose
// coefficient arrays are overwritten between the steps.
TEST(SosFltptSetup, TunedCoefficientsRunOnTheOldStates) {
    const SectionList after = {{2, -0.5, 1, 0.5, -1}, {1, 1, -0.5, -1, 0.5}};
    const CxVec gBefore = {0.5, 2, 0.25}, gAfter = {1, 0.5, 4};
    for (int structure = 2; structure <= 5; ++structure) {
        FilterRunSpec setup = simpleSpec(sectionDialog(structure, kTwoSections, gBefore), 0, 1, 4, 2);
        FilterRun run(setup);
        run.run(1);
        run.tune(8, sectionMatrixLiteral(after));
        run.tune(9, exactLiteral(gAfter));
        run.run(1);

        CxVec flatBefore, flatAfter;
        for (const auto& s : kTwoSections) flatBefore.insert(flatBefore.end(), s.begin(), s.end());
        for (const auto& s : after) flatAfter.insert(flatAfter.end(), s.begin(), s.end());
        rigs::SosRig<4> rig(structure, flatBefore, gBefore, 4, 1);
        CxVec expected = rig.step(CxVec(setup.input.samples.begin(), setup.input.samples.begin() + 4));
        for (std::size_t k = 0; k < flatAfter.size(); ++k) rig.coeffs[k] = flatAfter[k].real();
        for (std::size_t k = 0; k < gAfter.size(); ++k) rig.scales[k] = gAfter[k].real();
        const CxVec second = rig.step(CxVec(setup.input.samples.begin() + 4, setup.input.samples.end()));
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(run.outputs(), expected) << structure;
    }
}

TEST(SosFltptSetup, AResetGivesWhatAFreshRunGives) {
    for (int structure = 2; structure <= 5; ++structure) {
        const FilterDialog d = sectionDialog(structure, kTwoSections, {0.5, 2, 0.25})
                                   .set(10, "[1 -2 3 1]")
                                   .set(11, "[1 2 -1 1]")
                                   .set(12, "[2 0 1 -1]");
        expectResetGivesAFreshRun(simpleSpec(d, 0, 2, 4, 1), "structure " + std::to_string(structure));
    }
}

// Under LeakSanitizer: every structure built and freed a thousand times on
// one block, each object freed by the plug-in's terminate.
TEST(SosFltptSetup, AThousandConstructionsAndTerminationsLeakNothing) {
    struct Config {
        int type, structure;
    };
    for (const Config c : {Config{3, 2}, Config{3, 3}, Config{3, 4}, Config{3, 5}, Config{1, 7}, Config{1, 8}}) {
        FilterDialog d = sectionDialog(c.structure, kTwoSections, {1, 1, 1}).set(1, std::to_string(c.type));
        d.set(5, "[1 2 3 2 1]");
        FilterRun run(simpleSpec(d, c.structure % 2 == 0 ? 0 : 1, 2, 4, 1, c.structure == 3));
        ASSERT_EQ(initializeError(run), "");
        SysObjAdaptorSFun* block = run.filter().record();
        for (int k = 0; k < 1000; ++k) {
            plugin().terminate(block);
            ASSERT_EQ(sysobj::bsGetUserData(block), nullptr);
            createFltptFilterCache(block);
            ASSERT_NE(sysobj::bsGetUserData(block), nullptr);
        }
        run.run(1);
    }
}
