// Faults mended in the IIR and section objects: per-sample coefficient sets
// reached beyond one set's view, a section refresh that switched layout with
// the logging setting, a tuned section count, no sections at all, and values
// or split arrays the host cannot provide.
#include <gtest/gtest.h>

#include <sstream>

#include "filter_run.h"
#include "hostutil/FaultInjection.h"
#include "libyx/literal.h"
#include "reference_filters.h"
#include "sections_reference.h"

namespace {

using hostutil::faults::Service;

// Port coefficients, one set per sample of a frame of four.
PortSignal perSamplePort(const std::vector<CxVec>& setsPerStep) {
    PortSignal p;
    p.dataType = sfixType(16, 8);
    p.frameBased = false;
    // The port's width is taken from the first step, so every step must bring equally many
    // coefficients: four sets of three numerator coefficients give 12.
    p.frameLength = static_cast<int>(setsPerStep[0].size());
    for (const CxVec& s : setsPerStep) p.samples.insert(p.samples.end(), s.begin(), s.end());
    return p;
}

// The coefficients reach the filter through ports, each step's sets laid end to end. With one set
// repeated the outputs must equal the IT++ filter of that set; with a new set for each sample they
// must equal the time-varying reference, which gets the same sets in time order. A kernel that
// reused the first set of a frame would pass the repeated case and fail the varying one.
TEST(IirFaults, PerSampleSetsAreReadBeyondTheFirstInEveryStructure) {
    // Lb = 3, La = 2, F = 4: ports of widths 12 and 8. Each set's a0 is 2,
    // which the kernels skip.
    const int frameLength = 4;
    const int steps = 3;
    const CxVec b = reals({1, 0.5, -0.25});
    const CxVec a = reals({1, -0.5});
    for (int structure = 2; structure <= 5; ++structure) {
        for (bool varying : {false, true}) {
            if (varying && structure != 2) continue;  // only direct form I is the plain time-varying equation
            SCOPED_TRACE(testing::Message() << "structure " << structure << (varying ? ", sets varying" : ""));
            FilterDialog d = losslessDialog().set(0, "2").set(3, "1").set(1, "0").set(2, std::to_string(structure));
            FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, frameLength, steps);
            std::vector<CxVec> numPorts;
            std::vector<CxVec> denPorts;
            std::vector<CxVec> bSets;
            std::vector<CxVec> aSets;
            // The sets are drawn by cycling through these values. Sample 0 gets b = {0.25, -0.5,
            // 0.75} and a1 = 0.5; sample 1 gets b = {-0.5, 1, 0.25} and a1 = -0.5.
            const double bChoices[] = {0.25, -0.5, 1, 0.75};
            const double aChoices[] = {0.5, -0.5, 0.25};
            // Counts samples over the whole run and is not restarted at a step. Cycles of four and
            // three values repeat together only after 12 samples, which is the length of the run,
            // so no two samples share both b and a.
            int pick = 0;
            for (int step = 0; step < steps; ++step) {
                CxVec num;
                CxVec den;
                for (int j = 0; j < frameLength; ++j, ++pick) {
                    CxVec bj = b;
                    CxVec aj = a;
                    if (varying) {
                        bj = reals({bChoices[pick % 4], bChoices[(pick + 1) % 4], bChoices[(pick + 3) % 4]});
                        aj = reals({1, aChoices[pick % 3]});
                    }
                    bSets.push_back(bj);
                    aSets.push_back(aj);
                    num.insert(num.end(), bj.begin(), bj.end());
                    // The port carries 2 where the reference sets keep 1, so a kernel that scaled
                    // by a0 would give other outputs than the reference.
                    den.push_back(Cx(2.0, 0.0));
                    den.push_back(aj[1]);
                }
                numPorts.push_back(num);
                denPorts.push_back(den);
            }
            // The order matters: the numerator sets are the first coefficient port, the
            // denominator sets the second.
            setup.coefficientPorts = {perSamplePort(numPorts), perSamplePort(denPorts)};
            FilterRun run(setup);
            run.run(steps);
            EXPECT_EQ(run.outputs(), varying ? timeVaryingFilter(bSets, aSets, setup.input.samples)
                                             : itppFilter(b, a, setup.input.samples));
        }
    }
}

TEST(IirFaults, SetsConstantOverTheFrameTakeTheWholePorts) {
    // The same widths with one set per frame: twelve numerator and eight
    // denominator coefficients.
    const CxVec b = reals({1, 0.5, -0.25, 0, 0.25, 0, 0, -0.5, 0, 0.25, 0, 0.5});
    const CxVec a = reals({1, 0.25, 0, 0, 0, 0, 0, -0.25});
    // Dialog value 3 is "0" here and "1" in the test with a set per sample; it alone decides
    // whether twelve port values are one set or four sets of three.
    FilterDialog d = losslessDialog().set(0, "2").set(3, "0").set(1, "0").set(2, "5");
    FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 3);
    setup.coefficientPorts = {perSamplePort({b, b, b}), perSamplePort({a, a, a})};
    FilterRun run(setup);
    run.run(3);
    EXPECT_EQ(run.outputs(), itppFilter(b, a, setup.input.samples));
    // The first work vector is as long as the longer coefficient list, twelve against eight, so it
    // was sized from the whole port and not from a quarter of it.
    EXPECT_EQ(run.filter().dwork(0).width, 12);
}

// Each section is b0, b1, b2, a1, a2, with a leading denominator coefficient of 1 left out. The
// tests below take the first two, cut or extend the list, or reverse it, so changing a value here
// changes several of them.
const std::vector<Section> kThree = {{1, 0.5, 0.25, -0.5, 0}, {0.5, -1, 0.5, 0.5, 0}, {1, 0, 0, 0.25, 0}};

TEST(SosFaults, RefreshKeepsTheSplitLayoutWhenLoggingIsSwitchedOff) {
    // A logged double input runs the fixed-point object; logging switched
    // off before the matrix is tuned must not change the layout it refreshes.
    const std::vector<Section> before(kThree.begin(), kThree.begin() + 2);
    const std::vector<Section> after = {{0.5, 0.25, -1, 0.5, 0}, {1, 0.5, 0, -0.5, 0}};
    const CxVec g = reals({0.5, 2, 1});
    FilterDialog d = losslessDialog().set(1, "3").set(2, "2").set(8, sosLiteral(before)).set(9, "[0.5 2 1]");
    FilterRunSpec setup = simpleSpec(d, 0, 1, 4, 4);
    setup.logging = 1;
    FilterRun run(setup);
    run.run(2);
    // Logging must be switched off after the first two steps and before the tuning: the object is
    // then already the fixed-point one, while the refresh sees the new setting.
    run.model().settings().minMaxOverflowLogging = 0;
    run.tune(8, sosLiteral(after));
    // The split layout is three numerator coefficients a section in one parameter and a1, a2 a
    // section in the other. Refreshing with the unsplit matrix would put five values a section
    // here.
    EXPECT_EQ(run.filter().runTimeParamValues(1), (std::vector<double>{0.5, 0.25, -1, 1, 0.5, 0}));
    EXPECT_EQ(run.filter().runTimeParamValues(2), (std::vector<double>{0.5, 0, -0.5, 0}));
    run.run(2);
    // The matrix changes after two steps of four samples, so the reference switches sections at
    // sample 8 and keeps its states. The scale values stay g on both sides.
    EXPECT_EQ(run.outputs(), cascadeChanging(before, g, after, g, 8, setup.input.samples));
}

// A changed section count is refused by the refresh and not by the parameter check before it.
// Afterwards the run-time parameters and the outputs must be those of the three original sections,
// as if no edit had been tried.
TEST(SosFaults, AnotherSectionCountIsRefusedWithEveryViewUnchanged) {
    // Three sections take four scale values, one before each section and one after the last.
    const CxVec g = reals({0.5, 2, 1, 1});
    for (int sections : {2, 4}) {
        FilterDialog d = losslessDialog().set(1, "3").set(2, "4").set(8, sosLiteral(kThree)).set(9, "[0.5 2 1 1]");
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 1, 4, 4);
        FilterRun run(setup);
        run.run(2);
        // The host's dialog holds a matrix and scale values of the new count
        // together, as a dialog edit of both would.
        std::vector<Section> other = kThree;
        // For two sections the last one is dropped; for four a section with b0 = 1 and zeros
        // elsewhere is added, which passes its input on.
        other.resize(static_cast<std::size_t>(sections), Section{1, 0, 0, 0, 0});
        std::ostringstream scale;
        scale << "[";
        // One more scale value than sections, so only the count differs from the running filter
        // and the two new values agree with each other.
        for (int i = 0; i <= sections; ++i) scale << "1 ";
        scale << "]";
        sim::ArrayPtr matrix = parseParam(sosLiteral(other));
        sim::ArrayPtr scaleValues = parseParam(scale.str());
        SysObjAdaptorSFun* record = run.filter().record();
        const yxArray_tag* oldMatrix = record->params[8];
        const yxArray_tag* oldScale = record->params[9];
        const std::vector<double> rtp1 = run.filter().runTimeParamValues(1);
        // The record holds plain pointers into arrays that matrix and scaleValues own, so nothing
        // is copied at this point.
        record->params[8] = matrix.get();
        record->params[9] = scaleValues.get();
        run.filter().callbacks().checkParameters(record);
        EXPECT_FALSE(record->hasError) << sections;
        run.filter().callbacks().processParameters(record);
        ASSERT_TRUE(record->hasError);
        EXPECT_EQ(record->messages.back().message.id, "dsp:system:sosSectionCountChanged");
        EXPECT_EQ(record->messages.back().message.text,
                  "Parameter 8 (Section matrix) cannot change its number of sections (columns) while the simulation "
                  "runs: 3 sections, not " + std::to_string(sections) + ".");
        // The old pointers go back before the iteration ends: matrix and scaleValues are declared
        // after run and are destroyed before it, so the record would otherwise point at freed
        // arrays while the run is torn down.
        record->params[8] = oldMatrix;
        record->params[9] = oldScale;
        record->hasError = false;
        record->errorText.clear();
        EXPECT_EQ(run.filter().runTimeParamValues(1), rtp1);
        run.run(2);
        // All 16 samples are compared, eight from before the refused edit and eight after, so a
        // state disturbed by the refusal would show as well.
        EXPECT_EQ(run.outputs(), cascade(kThree, g, setup.input.samples)) << sections;
    }
}

// With a 5 x 0 matrix there is a single scale value and the cascade shrinks to a gain. The gain is
// the same for both channels, so the frames can be compared element by element without being taken
// apart.
TEST(SosFaults, NoSectionsGiveTheFirstScaleValueTimesTheInput) {
    for (int structure = 2; structure <= 5; ++structure) {
        FilterDialog d = losslessDialog().set(1, "3").set(2, std::to_string(structure));
        d.set(8, "zeros(5,0)").set(9, "0.75");
        FilterRunSpec setup = simpleSpec(d, sfixType(16, 4), 2, 4, 2);
        FilterRun run(setup);
        run.run(2);
        CxVec expected;
        for (const Cx& x : setup.input.samples) expected.push_back(0.75 * x);
        EXPECT_EQ(run.outputs(), expected) << structure;
    }
}

TEST(IirSosFaults, AValueTheLibraryCannotMakeFreesEverything) {
    struct Case {
        const char* name;
        FilterDialog dialog;
        // How many fixed-point values initialization makes after the allocation stage. The loop
        // fails each in turn, and the run after it proves the number: were it too low, the call
        // after the last would also fail.
        int values;
    };
    const Case cases[] = {
        {"IIR DF1", losslessDialog().set(2, "2"), 8},
        {"IIR DF1T", losslessDialog().set(2, "3"), 9},
        {"IIR DF2T", losslessDialog().set(2, "5"), 7},
        {"SOS DF1", losslessDialog().set(1, "3").set(2, "2"), 13},
        {"SOS DF2", losslessDialog().set(1, "3").set(2, "4"), 12},
    };
    for (const Case& c : cases) {
        for (int k = 1; k <= c.values; ++k) {
            SCOPED_TRACE(testing::Message() << c.name << ", value " << k);
            hostutil::faults::FaultScope scope;
            FilterRun run(simpleSpec(c.dialog, sfixType(16, 4)));
            // The run is taken through allocation before the fault is armed, so the call count
            // starts with the values the object itself makes.
            run.model().initializeThrough(sim::Stage::allocation);
            hostutil::faults::failCall(Service::fixptValue, static_cast<std::uint64_t>(k));
            EXPECT_EQ(initializeError(run), "dspshared:system:memoryAllocationFailed");
            // No object may stay attached to the block when its construction broke off half way,
            // whichever value failed.
            EXPECT_EQ(run.filter().record()->userData, nullptr);
        }
        hostutil::faults::FaultScope scope;
        FilterRun run(simpleSpec(c.dialog, sfixType(16, 4)));
        run.model().initializeThrough(sim::Stage::allocation);
        // The failure is set on a call that should never come, so initialization must succeed.
        hostutil::faults::failCall(Service::fixptValue, static_cast<std::uint64_t>(c.values + 1));
        EXPECT_EQ(initializeError(run), "") << c.name;
    }
}

TEST(SosFaults, ARefreshThatCannotAllocateOrUpdateFreesTheSplitArrays) {
    for (Service service : {Service::blockMemory, Service::runTimeParam}) {
        // The matrix is split into two arrays, numerators and denominators, so failing the first
        // or the second call reaches both the case with nothing done and the case with one array
        // already handled.
        for (int call = 1; call <= 2; ++call) {
            hostutil::faults::FaultScope scope;
            FilterDialog d = losslessDialog().set(1, "3").set(2, "2").set(8, sosLiteral(kThree)).set(9, "[1 1 1 1]");
            FilterRun run(simpleSpec(d, sfixType(16, 4)));
            run.run(1);
            hostutil::faults::failCall(service, static_cast<std::uint64_t>(call));
            // The same three sections in reverse order: the count is unchanged, so the refusal
            // comes from the failed service and not from the section count check.
            EXPECT_THROW(run.tune(8, sosLiteral({kThree[2], kThree[1], kThree[0]})), sim::ParameterRefused);
            hostutil::faults::disarmAll();
            // The block must still be able to step after the refused refresh.
            run.run(1);
        }
    }
}

}  // namespace
