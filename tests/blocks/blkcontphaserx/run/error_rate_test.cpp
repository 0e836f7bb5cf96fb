// MSK over AWGN: complex noise of variance sps / (Eb/N0) per sample, a fixed
// seed, a quarter of a million bits at 6 dB (about 1000 errors) and a
// million at 8 dB (about 400). The minimum-distance error event of MSK
// has d^2 = 2 Eb and flips two symbols, so the bit error rate lies between
// Q(sqrt(2 Eb/N0)) and 2.5 Q(sqrt(2 Eb/N0)), approaching 2 Q.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "demod_run.h"

namespace {

double qFunction(double x) {
    return 0.5 * std::erfc(x / std::sqrt(2.0));
}

TEST(CpmErrorRate, MskOverAwgnLiesWithinTheBounds) {
    cpmtest::CpmScheme msk;
    msk.sps = 2;
    constexpr int kTraceback = 16;
    constexpr int kFrameSymbols = 2000;
    std::mt19937 rng(20261214);
    std::bernoulli_distribution coin(0.5);
    const struct {
        double ebN0Db;
        int bits;
    } points[] = {{6.0, 250000}, {8.0, 1000000}};
    for (const auto& [ebN0Db, bits] : points) {
        std::vector<int> symbols(static_cast<std::size_t>(bits));
        for (int& a : symbols) {
            a = coin(rng) ? 1 : -1;
        }
        auto samples = cpmtest::cpmSignal(msk, symbols);
        const double ebN0 = std::pow(10.0, ebN0Db / 10.0);
        std::normal_distribution<double> noise(0.0, std::sqrt(msk.sps / ebN0 / 2.0));
        for (auto& x : samples) {
            x += std::complex<double>(noise(rng), noise(rng));
        }
        cpmtest::RunShape shape;
        shape.frameSymbols = kFrameSymbols;
        const std::vector<double> out = cpmtest::runDemodulator(cpmtest::schemeParams(msk, kTraceback), samples, shape);
        ASSERT_EQ(out.size(), symbols.size());
        long errors = 0;
        for (std::size_t j = kTraceback; j < out.size(); ++j) {
            errors += out[j] != symbols[j - kTraceback] ? 1 : 0;
        }
        const double rate = static_cast<double>(errors) / static_cast<double>(out.size() - kTraceback);
        const double bound = qFunction(std::sqrt(2.0 * ebN0));
        EXPECT_GT(rate, bound) << ebN0Db << " dB";
        EXPECT_LT(rate, 2.5 * bound) << ebN0Db << " dB";
    }
}

}  // namespace
