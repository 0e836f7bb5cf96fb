// The MSK block in models: the error-sign popup, "Phase" of K + 3 values
// cleared whole by a reset, the frame size not mattering, the sample form's
// output window against the linear block's, and the two guards in a running
// model (N = 2 with large phases, a huge gain).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "clockrec_setup.h"
#include "msk_signal.h"
#include "sim/model_file.h"

namespace {

using clockrec_test::ClockRecSetup;
using Cplx = std::complex<double>;

ClockRecSetup mskSetup() {
    ClockRecSetup s;
    s.block = "blkminshiftclock";
    s.gain = "0.05";
    return s;
}

std::vector<Cplx> stream(int symbols, int n, double delay) {
    return msk_test::mskSignal(msk_test::mskBits(symbols, 3), n, delay, 0.02, 9);
}

TEST(MskBlock, ErrorSignPopupTakesOneOrTwo) {
    for (const auto& [value, id] : std::vector<std::pair<std::string, std::string>>{
             {"1", ""}, {"2", ""}, {"3", "velshared:system:popupParamInvalid"},
             {"0", "velshared:system:popupParamInvalid"}}) {
        ClockRecSetup s = mskSetup();
        s.detector = value;
        auto m = clockrec_test::clockRecModel(s, stream(8, 4, 0.0));
        EXPECT_EQ(clockrec_test::initializeError(*m), id) << value;
    }
}

// A reset at step 4 of reset mode 3 clears all K + 3 estimates and the whole
// history; the step then stores its frame and runs the detector, which
// writes only entries 3 .. K + 2.
TEST(MskBlock, PhaseHoldsKPlusThreeAndAResetClearsThemAll) {
    ClockRecSetup s = mskSetup();
    s.resetMode = 3;
    s.frameSamples = 8;  // K = 2
    const std::vector<double> resets = {0, 0, 0, 0, 1, 0, 0, 0};
    auto m = clockrec_test::clockRecModel(s, stream(16, 4, 1.3), resets);
    m->run(4);
    const std::vector<double> before = m->block("rec").dworkValues(0);
    ASSERT_EQ(before.size(), 5u);
    EXPECT_NE(before[2], 0.0);
    m->step();
    const std::vector<double> phase = m->block("rec").dworkValues(0);
    EXPECT_EQ(phase[0], 0.0);
    EXPECT_EQ(phase[1], 0.0);
    EXPECT_EQ(phase[2], 0.0);
    const std::vector<double> history = m->block("rec").dworkValues(1);
    ASSERT_EQ(history.size(), 2u * 16u);  // re, im of N (K + 2) samples
    for (std::size_t i = 2 * 8; i < history.size(); ++i) {
        EXPECT_EQ(history[i], 0.0) << i;  // the 2N elements older than the frame
    }
}

// With N = 8 every point of a frame's symbols lies inside the frame and the
// carried history, so frames of 1 and of 4 symbols give the same phases (to
// rounding: a symbol's position is formed from its index in the frame).
TEST(MskBlock, FrameSizeDoesNotMatter) {
    const auto rx = stream(64, 8, 2.6);
    std::vector<double> phases[2];
    for (int j = 0; j < 2; ++j) {
        ClockRecSetup s = mskSetup();
        s.N = "8";
        s.frameSamples = j == 0 ? 8 : 32;
        auto m = clockrec_test::clockRecModel(s, rx);
        m->run(static_cast<std::int64_t>(rx.size()) / s.frameSamples);
        phases[j] = clockrec_test::phasesOut(*m);
    }
    ASSERT_EQ(phases[0].size(), 64u);
    ASSERT_EQ(phases[1].size(), 64u);
    for (std::size_t i = 0; i < 64; ++i) {
        EXPECT_NEAR(phases[0][i], phases[1][i], 1e-9) << i;
    }
}

// The smallest gain turns every error of a half-amplitude input (|e| < 0.5)
// into a zero update, so tau stays 0: the sample-form MSK block then outputs
// the sample 2N before the newest stored one, the linear block (with no
// detector) the one 3N before.
TEST(MskBlock, SampleFormReadsPositionZeroWhereTheLinearBlockReadsMinusN) {
    const int n = 4;
    auto rx = stream(20, n, 0.0);
    for (auto& v : rx) v *= 0.5;
    ClockRecSetup msk = mskSetup();
    msk.gain = "4.9e-324";
    msk.frameSamples = 1;
    ClockRecSetup linear;
    linear.detector = "4";
    linear.frameSamples = 1;
    for (const auto& [setup, lag] : {std::pair{msk, 2}, std::pair{linear, 3}}) {
        auto m = clockrec_test::clockRecModel(setup, rx);
        m->run(static_cast<std::int64_t>(rx.size()));
        const auto symbols = clockrec_test::symbolsOut(*m);
        const auto phases = clockrec_test::phasesOut(*m);
        ASSERT_EQ(symbols.size(), 20u);
        for (std::size_t k = 0; k < symbols.size(); ++k) {
            const long source = static_cast<long>(k) * n - lag * n;
            EXPECT_EQ(phases[k], 0.0);
            EXPECT_EQ(symbols[k], source < 0 ? Cplx(0, 0) : rx[static_cast<std::size_t>(source)])
                << setup.block << " symbol " << k;
        }
    }
}

// N = 2: point B of a frame's last symbol lies beyond the newest sample at
// every tau[K + 1] >= 0. A large gain drives the phases over the whole
// range; the model runs clean under the sanitizers and the phases stay in
// [0, N).
TEST(MskBlock, NTwoWithLargePhasesAndAHugeGainStayInsideAndFinite) {
    for (const char* gain : {"0.4", "1e308"}) {
        for (int frame : {2, 6, 1}) {
            ClockRecSetup s = mskSetup();
            s.N = "2";
            s.gain = gain;
            s.frameSamples = frame;
            auto rx = stream(60, 2, 0.6);
            if (std::string(gain) == "1e308") {
                for (auto& v : rx) v *= 1e10;
            }
            auto m = clockrec_test::clockRecModel(s, rx);
            m->run(static_cast<std::int64_t>(rx.size()) / frame);
            const auto phases = clockrec_test::phasesOut(*m);
            ASSERT_FALSE(phases.empty());
            for (double p : phases) {
                ASSERT_TRUE(std::isfinite(p)) << gain << " frame " << frame;
                ASSERT_GE(p, 0.0);
                ASSERT_LE(p, 2.0);
            }
        }
    }
}

}  // namespace
