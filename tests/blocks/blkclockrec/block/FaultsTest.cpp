// Faults and life cycle: a non-finite input sample, a flat history, a gain
// tuned between steps, detector choices that select nothing, a huge gain, a
// failed allocation at start.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <utility>
#include <vector>

#include "callback_harness.h"
#include "clockrec_setup.h"
#include "hostutil/FaultInjection.h"
#include "sim/model_file.h"

namespace {

using clockrec_test::ClockRecSetup;
using Cplx = std::complex<double>;

// Four samples per symbol, so stream(40) is 160 samples, enough for 20 frames of 8.
std::vector<Cplx> stream(int symbols) {
    return clockrec_test::shapedSignal(clockrec_test::qpskSymbols(symbols, 9), 4, 1.2, 0.0, 1);
}

TEST(ClockRecFaults, NaNImaginaryPartInTheLastSampleStoresNothingOfTheFrame) {
    auto rx = stream(4);  // two frames of 8
    // Index 15 is the last sample of the second frame, and only its imaginary part is bad. A check
    // that looked at real parts alone, or that stored samples while still scanning, would let part
    // of this frame into the history.
    rx[15] = Cplx(0.25, std::numeric_limits<double>::quiet_NaN());
    auto m = clockrec_test::clockRecModel(ClockRecSetup{}, rx);
    m->step();
    // Snapshot after one good step; the second step must leave it as it is.
    const std::vector<double> before = m->block("rec").dworkValues(1);
    try {
        m->step();
        FAIL() << "no error";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:inputInfOrNaN");
    }
    const std::vector<double> after = m->block("rec").dworkValues(1);
    // Elements 0..7 (re, im interleaved) still hold the first frame.
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(after[i], before[i]) << i;
    }
}

TEST(ClockRecFaults, FlatHistoryLeavesTheEstimatesAlone) {
    for (const char* detector : {"1", "2", "3"}) {
        ClockRecSetup s;
        s.detector = detector;
        // A large gain turns even a tiny timing error into a visible move of the phase, so the
        // exact comparison below holds only if the error is exactly zero.
        s.gain = "3";
        auto m = clockrec_test::clockRecModel(s, std::vector<Cplx>(80, Cplx(0.5, -1.5)));
        m->run(10);
        // From the second frame on the history holds only the constant:
        // every estimate after the last one of the first frame repeats it.
        const auto phases = clockrec_test::phasesOut(*m);
        ASSERT_EQ(phases.size(), 20u);
        // Each step writes two phases, so index 5 is the second symbol of the third frame; earlier
        // phases may still carry the jump from the zero history to the constant.
        for (std::size_t i = 5; i < phases.size(); ++i) {
            EXPECT_EQ(phases[i], phases[5]) << "detector " << detector;
        }
    }
}

TEST(ClockRecFaults, ChoicesBeyondThreeRunNoDetector) {
    // 257 would turn into detector 1 if the choice were cut to eight bits, and 1e20 does not fit
    // an integer at all. With no detector run, nothing moves the estimate from its initial 0.
    for (const char* detector : {"4", "257", "1e20"}) {
        ClockRecSetup s;
        s.detector = detector;
        auto m = clockrec_test::clockRecModel(s, stream(40));
        m->run(20);
        for (double p : clockrec_test::phasesOut(*m)) {
            EXPECT_EQ(p, 0.0) << "detector " << detector;
        }
    }
}

TEST(ClockRecFaults, HugeGainKeepsFiniteEstimates) {
    for (const char* detector : {"1", "2", "3"}) {
        ClockRecSetup s;
        s.detector = detector;
        s.gain = "1e308";
        auto rx = stream(40);
        // Detectors 1 and 2 multiply two samples, so this scales their error by 1e20; times a gain
        // of 1e308 that passes the largest double, about 1.8e308, and the update has to deal with
        // infinity.
        for (auto& v : rx) v *= 1e10;
        auto m = clockrec_test::clockRecModel(s, rx);
        m->run(20);
        for (double p : clockrec_test::phasesOut(*m)) {
            ASSERT_TRUE(std::isfinite(p)) << "detector " << detector;
            ASSERT_GE(p, 0.0);
            ASSERT_LE(p, 4.0);
        }
    }
}

TEST(ClockRecFaults, TunedGainTakesEffectAtTheNextStep) {
    const auto rx = stream(40);
    auto plain = clockrec_test::clockRecModel(ClockRecSetup{}, rx);
    auto tuned = clockrec_test::clockRecModel(ClockRecSetup{}, rx);
    plain->run(6);
    tuned->run(3);
    // Parameter 1 is the gain. The run-time copy must show the new value at once, before another
    // step runs.
    tuned->tuneParameter("rec", 1, std::move(sim::literalParams({"0.2"})[0]));
    EXPECT_EQ(tuned->block("rec").runTimeParamValues(0), std::vector<double>{0.2});
    tuned->run(3);
    const auto a = clockrec_test::phasesOut(*plain);
    const auto b = clockrec_test::phasesOut(*tuned);
    ASSERT_EQ(a.size(), 12u);
    ASSERT_EQ(b.size(), 12u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(a[i], b[i]) << i;  // up to the first symbol written with the new gain
    }
    // Three steps of two symbols came before the tuning, so the first six phases had to match.
    // After it one differing phase is enough, because single phases may still coincide.
    bool differs = false;
    for (std::size_t i = 6; i < 12; ++i) {
        differs = differs || a[i] != b[i];
    }
    EXPECT_TRUE(differs);
}

TEST(ClockRecFaults, FailedAllocationAtStartLeavesNoRecordAndOutputsDoNothing) {
    hostutil::faults::FaultScope scope;
    cbtest::CallbackHarness h("blkclockrec", {"4", "0.1", "1", "1"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {8, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    ASSERT_EQ(h.proposeInputComplexity(0, 1), "");
    ASSERT_EQ(h.proposeOutputComplexity(0, 1), "");
    ASSERT_EQ(h.proposeOutputComplexity(1, 0), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    for (int i = 0; i < 8; ++i) {
        h.inputData<creal_T>(0)[i] = creal_T{1.0, -1.0};
    }
    // Armed only after allocate(), so that the set-up calls above succeed and mdlStart is the call
    // that meets the failure.
    hostutil::faults::failEveryCall(hostutil::faults::Service::blockMemory);
    EXPECT_EQ(h.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(h.record().userData, nullptr);
    EXPECT_EQ(h.errors().size(), 1u);
    // Disarmed and cleared so that an error seen from here on can come only from outputs or
    // mdlTerminate, which both have to cope with the null userData.
    hostutil::faults::disarmAll();
    h.clearMessages();
    EXPECT_EQ(h.outputs(0), "");
    EXPECT_EQ(h.outputData<creal_T>(0)[0].re, 0.0);
    EXPECT_EQ(h.outputData<double>(1)[0], 0.0);
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

}  // namespace
