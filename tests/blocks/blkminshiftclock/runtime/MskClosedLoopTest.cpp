// The block through the simulator on a clean MSK stream (h = 0.5) delayed by
// a known fractional number of samples, at Es/N0 = 20 dB: with error sign 1
// the timing phase settles at the delay (mod N) and stays there without
// slips, frame- and sample-based, so a further delay of D samples moves the
// settled phase by D.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "clockrec_setup.h"
#include "msk_signal.h"

namespace {

using clockrec_test::ClockRecSetup;

constexpr int kSymbols = 2500;
constexpr int kSettled = 500;

double circularDistance(double a, double b, int n) {
    double d = std::fmod(std::abs(a - b), static_cast<double>(n));
    return std::min(d, n - d);
}

// Mean of the phases after the transient, on the circle of N samples.
double circularMean(const std::vector<double>& phases, int n) {
    double c = 0.0, s = 0.0;
    for (std::size_t i = kSettled; i < phases.size(); ++i) {
        const double angle = 2.0 * M_PI * phases[i] / n;
        c += std::cos(angle);
        s += std::sin(angle);
    }
    const double mean = std::atan2(s, c) * n / (2.0 * M_PI);
    return mean < 0 ? mean + n : mean;
}

struct LoopCase {
    int n;
    double delay;
    int frameSamples;  // 1: sample-based
    int dataType = 0;  // 1: single
};

std::vector<double> settledPhases(const LoopCase& c, double delay, const char* sign = "1") {
    const auto bits = msk_test::mskBits(kSymbols, 5);
    // Es/N0 = 20 dB: unit power per sample, N samples per symbol.
    const auto rx = msk_test::mskSignal(bits, c.n, delay, c.n / 100.0, 17);
    ClockRecSetup s;
    s.block = "blkminshiftclock";
    s.N = std::to_string(c.n);
    s.gain = "0.01";
    s.detector = sign;
    s.frameSamples = c.frameSamples;
    s.dataType = c.dataType;
    auto m = clockrec_test::clockRecModel(s, rx);
    m->run(static_cast<std::int64_t>(rx.size()) / c.frameSamples);
    return clockrec_test::phasesOut(*m);
}

class MskClosedLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(MskClosedLoop, SettlesWithoutSlipsAndFollowsAFurtherDelay) {
    const LoopCase c = GetParam();
    const double shift = 1.25;
    for (double delay : {c.delay, c.delay + shift}) {
        const auto phases = settledPhases(c, delay);
        ASSERT_GE(phases.size(), static_cast<std::size_t>(kSymbols - 2));
        const double mean = circularMean(phases, c.n);
        EXPECT_LT(circularDistance(mean, std::fmod(delay, c.n), c.n), 0.05 * c.n) << "delay " << delay;
        for (std::size_t i = kSettled; i < phases.size(); ++i) {
            ASSERT_LT(circularDistance(phases[i], mean, c.n), 0.15 * c.n) << "symbol " << i;
        }
    }
}

// The negated error makes the delay an unstable point: the loop settles half
// a symbol away from it.
TEST(MskSign, NegatedErrorSettlesHalfASymbolFromTheDelay) {
    for (const LoopCase c : {LoopCase{4, 0.7, 16}, LoopCase{8, 3.1, 1}}) {
        const auto phases = settledPhases(c, c.delay, "2");
        const double mean = circularMean(phases, c.n);
        EXPECT_LT(circularDistance(mean, c.delay + c.n / 2.0, c.n), 0.05 * c.n) << "N " << c.n;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, MskClosedLoop,
                         ::testing::Values(LoopCase{4, 0.7, 16}, LoopCase{8, 2.3, 32}, LoopCase{4, 1.4, 1},
                                           LoopCase{8, 3.1, 1}, LoopCase{4, 0.7, 16, 1}));

}  // namespace
