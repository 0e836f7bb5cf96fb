// Long runs against the exact phase 2*pi*frac(n*s), n samples of s cycles
// each, computed in integers from the step's binary value: the accumulator
// drops whole turns after every addition, so each step rounds at the size
// of one step and the phase stays within n such roundings of the exact one,
// however many cycles have passed. One column of R rows a frame; u = 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "RotationHarness.h"

namespace {

constexpr long double kLongTwoPi = 6.283185307179586476925286766559L;

// frac(n * s) for a binary value s = m * 2^-k (k <= 64), exactly: the
// product's low k bits, taken modulo 2^64 by unsigned wrap-around. A
// negative s gives the negative fraction.
long double exactTurns(double s, std::uint64_t n) {
    if (s < 0) return -exactTurns(-s, n);
    int e = 0;
    const double f = std::frexp(s, &e);
    auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    int k = 53 - e;
    while (k > 0 && (m & 1U) == 0) {
        m >>= 1U;
        --k;
    }
    const std::uint64_t mask = k >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << static_cast<unsigned>(k)) - 1;
    return std::ldexp(static_cast<long double>((n * m) & mask), -k);
}

// The signed distance between two phases in cycles, within half a turn.
long double turnGap(long double a, long double b) {
    const long double d = a - b;
    return d - std::nearbyint(d);
}

// The angle of output i in cycles (u = 1 gives exp(j 2 pi w)).
long double outputTurns(const std::complex<double>& y) {
    return static_cast<long double>(std::atan2(y.imag(), y.real())) / kLongTwoPi;
}

template <class T>
struct LongRun {
    int64_t rows;
    int64_t steps;
    double freq;  // hertz, below one cycle a sample; one second between rows
};

// Runs `run`, checking every frame's accumulator and last row against the
// exact phase, and every row's advance within its frame; `worst` takes the
// largest gap between the last rows' angles and the exact phase, in cycles.
template <class T>
void expectWithinOneRoundingPerStep(const LongRun<T>& run, long double* worst = nullptr) {
    const RotationCase k{run.rows, 1, OffsetLayout::scalar, OffsetLayout::scalar, std::is_same_v<T, float>, false,
                         static_cast<double>(run.rows)};
    RotationRig<T> rig(k, {0.0}, {run.freq});
    // The step the kernels add: frequency x (sample time / R), in T.
    const T step = static_cast<T>(static_cast<T>(1.0) * static_cast<T>(run.freq));
    // Half a unit in the last place of a sum below 2 cycles (a step below
    // one cycle added to an accumulator below one).
    const long double perStep = std::ldexp(1.0L, std::is_same_v<T, float> ? -24 : -53);
    // The angle formed and its cos and sin rounded to T, in cycles.
    const long double trig = std::is_same_v<T, float> ? 1.5e-7L : 1e-15L;
    const std::vector<double> ones(static_cast<size_t>(run.rows), 1.0);
    for (int64_t s = 0; s < run.steps; ++s) {
        rig.step(ones);
        const auto first = static_cast<std::uint64_t>(s * run.rows);
        const auto samples = first + static_cast<std::uint64_t>(run.rows);
        const long double accumulator = rig.accumulator(0);
        ASSERT_LT(std::fabs(accumulator), 1.0L) << "step " << s;
        ASSERT_LE(std::fabs(turnGap(accumulator, exactTurns(static_cast<double>(step), samples))),
                  perStep * static_cast<long double>(samples))
            << "accumulator after " << samples << " samples";
        const long double last = outputTurns(rig.output(run.rows - 1));
        const long double gap = std::fabs(turnGap(last, exactTurns(static_cast<double>(step), samples - 1)));
        if (worst != nullptr) *worst = std::max(*worst, gap);
        ASSERT_LE(gap, perStep * static_cast<long double>(samples) + trig) << "row " << samples - 1;
        // Within the frame, each row advances by the step to within one
        // rounding, however many cycles have passed.
        for (int64_t r = 1; r < run.rows; r += run.rows / 8) {
            const long double advance = turnGap(outputTurns(rig.output(r)), outputTurns(rig.output(r - 1)));
            ASSERT_LE(std::fabs(turnGap(advance, static_cast<long double>(step))), perStep + 2 * trig)
                << "sample " << first + static_cast<std::uint64_t>(r);
        }
    }
}

// 0.1 cycle a sample for 2^22 samples: unreduced, the accumulator reached
// 419430 cycles and rounded each step to 2^-34 of a cycle.
TEST(LongRunPhase, DoubleTenthOfACycleStaysOnTheExactPhase) {
    long double worst = 0;
    expectWithinOneRoundingPerStep(LongRun<double>{4096, 1024, 0.1}, &worst);
    EXPECT_LE(worst * kLongTwoPi, 1e-9L);
}

// 100.1 Hz with 1 s between samples: frames of ten samples repeat the
// first, the exact phase being 2*pi*frac(1001 n / 10).
TEST(LongRunPhase, DoubleFramesOfWholeCyclesRepeat) {
    const RotationCase k{10, 1, OffsetLayout::scalar, OffsetLayout::scalar, false, false, 10.0};
    RotationRig<double> rig(k, {0.0}, {100.1});
    const std::vector<double> ones(10, 1.0);
    constexpr int64_t kSteps = 100000;
    long double worst = 0;
    for (int64_t s = 0; s < kSteps; ++s) {
        rig.step(ones);
        for (int64_t r = 0; r < 10; ++r) {
            const auto n = static_cast<std::uint64_t>(s * 10 + r);
            const long double exact = static_cast<long double>((1001 * n) % 10) / 10.0L;
            worst = std::max(worst, std::fabs(turnGap(outputTurns(rig.output(r)), exact)));
        }
    }
    // One rounding of a sum near 100 and the step's own representation
    // error, 10^6 times: about 1.3e-8 of a cycle.
    EXPECT_LE(worst, 1e6L * (std::ldexp(1.0L, -46) + 6e-15L)) << worst * kLongTwoPi << " rad";
}

// Single: 0.1 cycle a sample for 2^21 samples. Unreduced, the increment had
// rounded to 0.09375 cycle and the output stopped rotating at 2^21 cycles;
// now every row advances by the step to within 2^-24 of a cycle.
TEST(LongRunPhase, SingleTenthOfACycleKeepsRotating) {
    expectWithinOneRoundingPerStep(LongRun<float>{2048, 1024, 0.1});
}

// A negative frequency keeps its sign: the accumulator stays within
// (-1, 0] and follows the exact phase.
TEST(LongRunPhase, NegativeFrequencyStaysWithinOneTurn) {
    long double worst = 0;
    expectWithinOneRoundingPerStep(LongRun<double>{1000, 100, -0.37}, &worst);
    EXPECT_LE(worst * kLongTwoPi, 1e-10L);
    expectWithinOneRoundingPerStep(LongRun<float>{1000, 100, -0.37});
}

}  // namespace
