// The mended cases give the same outputs and states in the generated code as
// in the simulation: phases set to 0.5 with N = 2 (interpolation points and
// symbols beyond the newest stored sample read it in its place), a huge gain
// on a huge input (an update that is not finite keeps the previous phase),
// and a detector value of 257 (no detector in either path).
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "parity_setup.h"

namespace {

using clockrec_test::ClockRecSetup;
using timrec_cg_test::ParityCase;

template <class T>
void fillPhase(void* data, std::size_t count, T value) {
    T* p = static_cast<T*>(data);
    for (std::size_t i = 0; i < count; ++i) {
        p[i] = value;
    }
}

// Sets every entry of "Phase" to 0.5 on both sides.
void drivePhasesToOneHalf(sim::Model& model, emit::SimParity& parity, int dataType) {
    emit::Buffer& generated = parity.generatedStorage().dworks[0];
    const std::size_t count = model.block("rec").dworkValues(0).size();
    if (dataType == 1) {
        fillPhase<float>(model.block("rec").dworkData(0), count, 0.5f);
        fillPhase<float>(generated.data, count, 0.5f);
    } else {
        fillPhase<double>(model.block("rec").dworkData(0), count, 0.5);
        fillPhase<double>(generated.data, count, 0.5);
    }
}

TEST(GeneratedGuards, PhasesAtOneHalfWithNTwoReadInsideTheHistory) {
    std::vector<ClockRecSetup> setups = {timrec_cg_test::linearSetup("1"), timrec_cg_test::linearSetup("2"),
                                         timrec_cg_test::linearSetup("3"), timrec_cg_test::mskSetup("1"),
                                         timrec_cg_test::mskSetup("2")};
    int k = 0;
    for (ClockRecSetup s : setups) {
        // The sample form, and frames of one or of three symbols in turn.
        for (int frame : {1, k % 4 == 0 ? 2 : 6}) {
            s.N = "2";
            s.gain = "0.001";  // small: the phases stay near 0.5 for a while
            s.frameSamples = frame;
            s.dataType = k++ % 2;
            const ParityCase c{s, 1, frame == 1 ? 40L : 12L};
            SCOPED_TRACE(c.describe());
            auto model = timrec_cg_test::parityModel(c);
            emit::SimParity parity(*model, "rec");
            ASSERT_FALSE(parity.checkInitialization().found);
            const long half = frame == 1 ? 8 : 4;  // whole symbols in the sample form
            for (int round = 0; round < 3; ++round) {
                drivePhasesToOneHalf(*model, parity, s.dataType);
                const emit::Difference d = parity.run(half);
                ASSERT_FALSE(d.found) << d.describe() << "\n" << parity.source();
            }
        }
    }
}

// Runs the case in parity from its start; returns the final "Phase" of the
// simulation and the generated source.
std::pair<std::vector<double>, std::string> runInParity(const ParityCase& c) {
    auto model = timrec_cg_test::parityModel(c);
    emit::SimParity parity(*model, "rec");
    EXPECT_FALSE(parity.checkInitialization().found);
    const emit::Difference d = parity.run(c.steps);
    EXPECT_FALSE(d.found) << d.describe();
    return {model->block("rec").dworkValues(0), parity.source()};
}

TEST(GeneratedGuards, HugeGainKeepsTheSamePhasesOnBothSides) {
    std::vector<ClockRecSetup> setups = {timrec_cg_test::linearSetup("1"), timrec_cg_test::linearSetup("3"),
                                         timrec_cg_test::mskSetup("1"), timrec_cg_test::mskSetup("2")};
    int k = 0;
    for (ClockRecSetup s : setups) {
        s.dataType = k % 2;
        s.gain = s.dataType == 1 ? "3e38" : "1e308";
        s.frameSamples = k < 2 ? 8 : 1;
        ParityCase c{s, 1, 40};
        c.amplitude = s.dataType == 1 ? 1e6 : 1e10;
        ++k;
        SCOPED_TRACE(c.describe());
        for (double p : runInParity(c).first) {
            EXPECT_TRUE(std::isfinite(p));
        }
    }
}

TEST(GeneratedGuards, DetectorValue257RunsNoDetectorInEitherPath) {
    for (int frame : {8, 1}) {
        ClockRecSetup s = timrec_cg_test::linearSetup("257");
        s.frameSamples = frame;
        const ParityCase c{s, 1, 40};
        SCOPED_TRACE(c.describe());
        const auto [phases, source] = runInParity(c);
        for (double p : phases) {
            EXPECT_EQ(p, 0.0);
        }
        EXPECT_EQ(source.find("Start algorithm loop"), std::string::npos);
    }
}

}  // namespace
