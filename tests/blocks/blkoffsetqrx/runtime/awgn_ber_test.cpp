// Bit error rate over AWGN against Q(sqrt(2 Eb/N0)), Eb and N0 as the
// textbook signal defines them (Eb = 2 per bit: a level of 1 over two
// samples; N0 the complex noise variance per sample).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "oqpsk_demod_harness.h"

namespace {

constexpr int kSymbols = 100000;  // 2e5 bits per point
constexpr int kFrame = 2000;

class AwgnBer : public ::testing::TestWithParam<double> {};

TEST_P(AwgnBer, WithinTheInterval) {
    const double ebN0Db = GetParam();
    const double ebN0 = std::pow(10.0, ebN0Db / 10.0);
    const double sigma = std::sqrt(2.0 / ebN0 / 2.0);  // N0 = Eb / (Eb/N0), per component N0 / 2
    std::mt19937_64 rng(20261214u + static_cast<unsigned>(ebN0Db));
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<OqpskSymbol> symbols;
    for (int i = 0; i < kSymbols; ++i) {
        symbols.push_back({(rng() & 1u) ? 1 : -1, (rng() & 2u) ? 1 : -1});
    }
    auto x = oqpskBaseband(symbols, 0.0);
    for (auto& z : x) {
        const double re = noise(rng);
        z += std::complex<double>(re, noise(rng));
    }
    const OqpskRun run = runOqpskModel(OqpskParams(), x, kFrame, true, 2 * kSymbols / kFrame);
    ASSERT_EQ(run.error, "");
    const std::vector<double> sent = symbolBits(symbols);
    // Output symbol m is sent symbol m - 1; the last symbol's quadrature
    // has no second sample, so compare symbols 0 .. N - 2.
    long errors = 0;
    long bits = 0;
    for (std::size_t i = 0; i + 2 < sent.size(); ++i) {
        errors += run.out[i + 2] != sent[i] ? 1 : 0;
        ++bits;
    }
    const double p = 0.5 * std::erfc(std::sqrt(2.0 * ebN0) / std::sqrt(2.0));
    const double mean = p * static_cast<double>(bits);
    const double halfWidth = 3.2905 * std::sqrt(mean * (1.0 - p));
    EXPECT_NEAR(static_cast<double>(errors), mean, halfWidth) << "Eb/N0 " << ebN0Db << " dB, BER theory " << p;
}

INSTANTIATE_TEST_SUITE_P(Points, AwgnBer, ::testing::Values(0.0, 3.0, 6.0));

}  // namespace
