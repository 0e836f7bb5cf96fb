// DBPSK over AWGN: unit-energy symbols differentially encoded here, M = 2,
// rotation 0; the bit error rate lies within a 99.9% binomial interval of
// the closed form 1/2 exp(-Eb/N0).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dpsk_demod_harness.h"

namespace {

using C = std::complex<double>;

TEST(DbpskAwgn, BitErrorRateMatchesTheory) {
    constexpr int kBits = 200000;
    constexpr int kFrame = 2000;
    constexpr double kZ = 3.2905;  // two-sided 99.9%
    // One generator serves all three ratios, so reordering or adding a ratio changes the bits and
    // noise drawn for those after it.
    std::mt19937_64 rng(20261214);
    for (double ebN0dB : {2.0, 4.0, 6.0}) {
        SCOPED_TRACE(ebN0dB);
        const double ebN0 = std::pow(10.0, ebN0dB / 10.0);
        // Symbol energy is 1, so each of the real and imaginary parts gets variance N0/2; at 4 dB
        // the deviation is about 0.446.
        std::normal_distribution<double> noise(0.0, std::sqrt(1.0 / (2.0 * ebN0)));
        std::bernoulli_distribution bit(0.5);
        std::vector<int> bits(kBits);
        std::vector<C> samples(kBits);
        C reference(1.0, 0.0);  // the demodulator's first reference at rotation 0
        for (int n = 0; n < kBits; ++n) {
            bits[static_cast<std::size_t>(n)] = bit(rng) ? 1 : 0;
            // A 1 flips the phase by pi and a 0 keeps it. The noise goes on the sample only, never
            // into the running reference.
            reference *= bits[static_cast<std::size_t>(n)] ? -1.0 : 1.0;
            samples[static_cast<std::size_t>(n)] = reference + C(noise(rng), noise(rng));
        }
        DpskDemodRun run(DpskDemodParams().set(0, "2"), samples, kFrame);
        ASSERT_EQ(run.initialize(), "");
        long errors = 0;
        // The encoding runs on across frames, so steps must follow in order: the first decision of
        // a frame depends on the last sample of the one before.
        for (int step = 0; step < kBits / kFrame; ++step) {
            const std::vector<double> out = run.step();
            for (int i = 0; i < kFrame; ++i) {
                errors += out[static_cast<std::size_t>(i)] != bits[static_cast<std::size_t>(step * kFrame + i)];
            }
        }
        const double p = 0.5 * std::exp(-ebN0);
        // At 6 dB p is about 0.00933, or 1867 expected errors, and the interval allows about 141
        // either way.
        const double halfWidth = kZ * std::sqrt(p * (1.0 - p) / kBits);
        const double measured = static_cast<double>(errors) / kBits;
        EXPECT_NEAR(measured, p, halfWidth) << errors << " errors";
    }
}

}  // namespace
