// The frame size does not change what the block computes; the sample form
// repeats the frame form with one symbol per frame, one symbol later; resets
// start from a zero history and tau = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "clockrec_setup.h"

using namespace clockrec_test;
using Cplx = std::complex<double>;

namespace {

struct BlockRun {
    std::vector<Cplx> symbols;
    std::vector<double> phases;
};

BlockRun runBlock(const ClockRecSetup& s, const std::vector<Cplx>& rx, const std::vector<double>& resets = {}) {
    auto m = clockRecModel(s, rx, resets);
    const int perStep = s.frameSamples == 1 ? 1 : s.frameSamples;
    m->run(static_cast<std::int64_t>(rx.size()) / perStep);
    return BlockRun{symbolsOut(*m), phasesOut(*m)};
}

// tau settles near 0.15, below 0.5 - 1/N: every interpolation reads stored
// samples, none stands in for one the frame has not brought yet (where it
// does, the frame boundary shows through the early-late detector).
std::vector<Cplx> stream(int n, int symbols) { return shapedSignal(qpskSymbols(symbols, 3), n, 0.6, 0.01, 5); }

TEST(FrameSize, OneTwoAndEightSymbolsPerFrameAgree) {
    const auto rx = stream(4, 160);
    for (const char* detector : {"1", "2", "3"}) {
        ClockRecSetup s;
        s.detector = detector;
        s.frameSamples = 4;
        const BlockRun one = runBlock(s, rx);
        for (int k : {2, 8}) {
            s.frameSamples = 4 * k;
            const BlockRun other = runBlock(s, rx);
            ASSERT_EQ(other.phases.size(), one.phases.size());
            for (std::size_t i = 0; i < one.phases.size(); ++i) {
                ASSERT_NEAR(other.phases[i], one.phases[i], 1e-9) << "detector " << detector << " K " << k;
                ASSERT_NEAR(std::abs(other.symbols[i] - one.symbols[i]), 0.0, 1e-9);
            }
        }
    }
}

TEST(SampleForm, SingleTaskingEqualsOneSymbolFramesOneSymbolLater) {
    const auto rx = stream(4, 100);
    for (const char* detector : {"1", "2", "3"}) {
        ClockRecSetup s;
        s.detector = detector;
        s.frameSamples = 4;
        const BlockRun frames = runBlock(s, rx);
        s.frameSamples = 1;
        auto m = clockRecModel(s, rx);
        m->settings().solverMode = 1;
        m->run(static_cast<std::int64_t>(rx.size()));
        const auto symbols = symbolsOut(*m);
        const auto phases = phasesOut(*m);
        ASSERT_EQ(symbols.size(), frames.symbols.size());
        // The sample form's first symbol comes from the cleared history.
        EXPECT_EQ(symbols[0], Cplx(0.0, 0.0));
        for (std::size_t i = 1; i < symbols.size(); ++i) {
            ASSERT_EQ(phases[i], frames.phases[i - 1]) << "detector " << detector << " symbol " << i;
            ASSERT_EQ(symbols[i], frames.symbols[i - 1]);
        }
    }
}

TEST(Reset, EveryFrameStartsFromZeroHistoryAndPhase) {
    const auto rx = stream(4, 40);
    ClockRecSetup s;
    s.resetMode = 2;
    s.frameSamples = 16;
    const BlockRun reset = runBlock(s, rx);
    // Each frame alone through a fresh block gives the same symbols.
    s.resetMode = 1;
    for (std::size_t f = 0; f * 16 < rx.size(); ++f) {
        const std::vector<Cplx> frame(rx.begin() + static_cast<long>(f * 16), rx.begin() + static_cast<long>(f * 16 + 16));
        const BlockRun alone = runBlock(s, frame);
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(reset.symbols[f * 4 + i], alone.symbols[i]) << "frame " << f;
            ASSERT_EQ(reset.phases[f * 4 + i], alone.phases[i]);
        }
        EXPECT_EQ(reset.phases[f * 4], 0.0);
        EXPECT_EQ(reset.symbols[f * 4], Cplx(0.0, 0.0));
    }
}

// A reset at step r makes the rest of the run equal to a fresh block fed
// from step r on.
void expectResetRestarts(ClockRecSetup s, double resetValue) {
    const auto rx = stream(4, 48);
    const int perStep = s.frameSamples == 1 ? 4 : s.frameSamples;  // samples per reset hit
    const int resetHit = 5;
    std::vector<double> resets(rx.size() / perStep, 0.0);
    resets[resetHit] = resetValue;
    const BlockRun withReset = runBlock(s, rx, resets);
    std::vector<Cplx> tail(rx.begin() + resetHit * perStep, rx.end());
    const BlockRun fresh = runBlock(s, tail, std::vector<double>(tail.size() / perStep, 0.0));
    const std::size_t symbolsBefore = static_cast<std::size_t>(resetHit * perStep / 4);
    ASSERT_EQ(withReset.phases.size(), symbolsBefore + fresh.phases.size());
    for (std::size_t i = 0; i < fresh.phases.size(); ++i) {
        ASSERT_EQ(withReset.phases[symbolsBefore + i], fresh.phases[i]) << "symbol " << i;
        ASSERT_EQ(withReset.symbols[symbolsBefore + i], fresh.symbols[i]);
    }
}

TEST(Reset, InputResetsFrameFormDoubleNaNAndBoolean) {
    ClockRecSetup s;
    s.resetMode = 3;
    s.frameSamples = 8;
    expectResetRestarts(s, 1.0);
    expectResetRestarts(s, std::numeric_limits<double>::quiet_NaN());
    s.resetType = 8;
    expectResetRestarts(s, 1.0);
}

TEST(Reset, InputResetsSampleFormAtItsOwnRate) {
    ClockRecSetup s;
    s.resetMode = 3;
    s.frameSamples = 1;
    expectResetRestarts(s, 1.0);
    s.resetType = 8;
    expectResetRestarts(s, 1.0);
}

}  // namespace
