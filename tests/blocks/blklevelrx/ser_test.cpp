// Symbol error rate over real AWGN with average-power normalisation against
// the closed form 2(M - 1)/M Q(sqrt(6 Es / ((M^2 - 1) N0))).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "pam_block.h"

namespace {

TEST(PamSer, WithinTheClosedFormInterval) {
    constexpr int kSymbols = 200000;
    for (int M : {4, 8, 16}) {
        SCOPED_TRACE(M);
        const double m2 = static_cast<double>(M) * M - 1.0;
        const double esN0 = 5.3 * m2 / 6.0;  // Q argument sqrt(5.3)
        const double n0 = 1.0 / esN0;        // Es = average power 1
        // Levels d apart have mean power d^2 (M^2 - 1) / 12, so this d makes it 1: for M = 4, d is
        // 0.894 and the levels are +-0.447 and +-1.342.
        const double d = std::sqrt(12.0 / m2);
        std::mt19937 rng(1000 + M);
        std::uniform_int_distribution<int> symbol(0, M - 1);
        std::normal_distribution<double> noise(0.0, std::sqrt(n0 / 2.0));
        std::vector<int> sent(kSymbols);
        std::vector<double> re(kSymbols);
        for (int i = 0; i < kSymbols; ++i) {
            sent[i] = symbol(rng);
            re[i] = (2.0 * sent[i] - (M - 1)) * d / 2.0 + noise(rng);
        }
        const PamFrame frame = runPamFrame(PamDialog().set(0, std::to_string(M)).set(3, "2").set(5, "1"), re);
        ASSERT_EQ(frame.error, "");
        ASSERT_EQ(frame.out.size(), re.size());
        int errors = 0;
        for (int i = 0; i < kSymbols; ++i) {
            errors += frame.out[i] != sent[i];
        }
        // erfc(x / sqrt(2)) / 2 is Q(x). For M = 4, p is about 0.016, so about 3200 errors are
        // expected, and the 3.29 sigma band, which covers about 99.9 % of a normal distribution,
        // reaches about 185 to either side.
        const double p = 2.0 * (M - 1) / M * 0.5 * std::erfc(std::sqrt(6.0 * esN0 / m2) / std::sqrt(2.0));
        const double sigma = std::sqrt(kSymbols * p * (1.0 - p));
        EXPECT_NEAR(errors, kSymbols * p, 3.29 * sigma);
    }
}

}  // namespace
