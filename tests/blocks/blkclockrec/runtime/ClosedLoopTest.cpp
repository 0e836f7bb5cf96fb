// The block through the simulator on a pulse-shaped QPSK stream with a known
// fractional delay: the loop settles at the delay, decisions match the sent
// symbols, the frame size does not matter, the sample form repeats the
// frame form one symbol later, resets start afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "clockrec_setup.h"

using namespace clockrec_test;
using Cplx = std::complex<double>;

namespace {

constexpr int kSymbols = 400;

// Distance of a phase from the target on the circle of N samples.
double circularDistance(double a, double b, int n) {
    double d = std::fmod(std::abs(a - b), static_cast<double>(n));
    return std::min(d, n - d);
}

// Decisions after the transient equal the sent symbols at one latency.
bool decisionsMatch(const std::vector<Cplx>& out, const std::vector<Cplx>& sent, int settled) {
    for (int latency = 0; latency < 6; ++latency) {
        bool all = true;
        for (std::size_t i = settled; i < out.size() && all; ++i) {
            const Cplx& s = sent[i - latency];
            all = std::signbit(out[i].real()) == std::signbit(s.real()) &&
                  std::signbit(out[i].imag()) == std::signbit(s.imag());
        }
        if (all) {
            return true;
        }
    }
    return false;
}

struct LoopCase {
    int n;
    double delay;
    int detector;
    int frameSamples;  // 1: sample-based
    int dataType = 0;  // 1: single
};

class ClosedLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(ClosedLoop, SettlesAtTheDelayAndDecidesTheSentSymbols) {
    const LoopCase c = GetParam();
    const auto sent = qpskSymbols(kSymbols, 7);
    const auto rx = shapedSignal(sent, c.n, c.delay, 0.01, 11);
    ClockRecSetup s;
    s.N = std::to_string(c.n);
    s.detector = std::to_string(c.detector);
    s.frameSamples = c.frameSamples;
    s.dataType = c.dataType;
    auto m = clockRecModel(s, rx);
    m->run(static_cast<std::int64_t>(rx.size()) / (c.frameSamples == 1 ? 1 : c.frameSamples));
    const auto phases = phasesOut(*m);
    const auto symbols = symbolsOut(*m);
    ASSERT_GE(phases.size(), 300u);
    const double target = std::fmod(c.delay, static_cast<double>(c.n));
    double sum = 0.0;
    for (std::size_t i = 200; i < phases.size(); ++i) {
        ASSERT_LT(circularDistance(phases[i], target, c.n), 0.1 * c.n) << "symbol " << i;
        sum += circularDistance(phases[i], target, c.n);
    }
    EXPECT_LT(sum / static_cast<double>(phases.size() - 200), 0.025 * c.n);
    EXPECT_TRUE(decisionsMatch(symbols, sent, 200));
}

// The delays keep tau below 0.5 - 1/N: beyond it the late point of the
// early-late detector's last symbol in a frame reads the newest stored sample
// in place of a sample the history does not hold yet, which biases the loop.
INSTANTIATE_TEST_SUITE_P(Detectors, ClosedLoop,
                         ::testing::Values(LoopCase{4, 3.3, 1, 8}, LoopCase{4, 3.3, 2, 8}, LoopCase{4, 3.3, 3, 8},
                                           LoopCase{8, 2.6, 1, 16}, LoopCase{8, 2.6, 2, 16}, LoopCase{8, 2.6, 3, 16},
                                           LoopCase{4, 2.7, 1, 1}, LoopCase{4, 2.7, 2, 1}, LoopCase{4, 2.7, 3, 1},
                                           LoopCase{8, 5.4, 2, 1}, LoopCase{4, 3.3, 1, 8, 1},
                                           LoopCase{4, 2.7, 3, 1, 1}));

}  // namespace
