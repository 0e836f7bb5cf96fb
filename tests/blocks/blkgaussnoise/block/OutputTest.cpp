// The output: the Part's arithmetic exactly (complex parts get s, real
// signals (n s)/sqrt(2) in modes 1 and 2 and n s in modes 3 to 5), the
// variance input of mode 5 with a negative or NaN channel, and the bit error rate
// of BPSK against Q(sqrt(2 Eb/No)).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "NoiseModel.h"

namespace {

const std::vector<double> kX = {0.5, -1.25, 2.0, 0.125, -3.0, 1.5, 0.75, -0.5};
const std::vector<double> kXi = {1.0, 0.25, -0.5, 2.5, 0.0, -1.0, 3.0, 0.5};
const std::vector<double> kN = {0.3, -0.7, 1.1, -2.2, 0.05, 0.9, -1.3, 0.4};
const std::vector<double> kNi = {-0.6, 0.2, 0.8, 1.7, -0.9, 0.1, 0.35, -1.2};

TEST(Output, ArithmeticOfEachModeExactly) {
    for (int mode = 1; mode <= 5; ++mode) {
        for (bool complex : {false, true}) {
            NoiseSetup s;
            s.set(0, std::to_string(mode)).set(1, "3").set(2, "[1 -4]").set(3, "[2 7]").set(6, "0.25");
            s.set(7, "[0.5 2.25]");
            s.complex = complex;
            s.x = kX;
            s.n = kN;
            s.xi = kXi;
            s.ni = kNi;
            if (mode == 5) s.variance = {0.5, 2.25};
            auto model = noiseModel(s);
            ASSERT_EQ(runNoise(*model, 1), "") << mode;
            const std::vector<double> sd = model->block("awgn").dworkValues(0);
            const auto& y = model->block("y").sinkData();
            for (int k = 0; k < 8; ++k) {
                const int c = k / 4;
                const double scale = mode == 5 ? std::sqrt(c == 0 ? 0.5 : 2.25) : sd[static_cast<size_t>(c)];
                double want = kN[static_cast<size_t>(k)] * scale;
                if (!complex && mode <= 2) want = want / std::sqrt(2.0);
                want = want + kX[static_cast<size_t>(k)];
                EXPECT_EQ(y.re[static_cast<size_t>(k)], want) << "mode " << mode << " complex " << complex << " k " << k;
                if (complex) {
                    EXPECT_EQ(y.im[static_cast<size_t>(k)], kNi[static_cast<size_t>(k)] * scale + kXi[static_cast<size_t>(k)]);
                }
            }
        }
    }
}

TEST(Output, ZeroVarianceReturnsTheSignal) {
    NoiseSetup s;
    s.set(0, "4").set(7, "0");
    s.x = kX;
    s.n = kN;
    auto model = noiseModel(s);
    ASSERT_EQ(runNoise(*model, 1), "");
    EXPECT_EQ(model->block("y").sinkData().re, kX);
}

// A negative or NaN variance on the port stops the step at its channel.
TEST(Output, NegativeOrNanVarianceInputStopsAtItsChannel) {
    for (const double bad : {-1.0, std::nan("")}) {
        SCOPED_TRACE(bad);
        NoiseSetup s;
        s.set(0, "5");
        s.rows = 2;
        s.channels = 4;
        s.x = kX;
        s.n = kN;
        s.variance = {1.0, 4.0, 1.0, 1.0, /* step 1 */ 1.0, 4.0, bad, 1.0};
        auto model = noiseModel(s);
        EXPECT_EQ(runNoise(*model, 2), "comm:system:varInNotRealNonNeg");
        // Step 0 wrote every channel; step 1 channels 0 and 1 with r = 1 and 2
        // (the same values as step 0), channels 2 and 3 keep step 0's.
        const std::vector<double> y = model->block("awgn").outputValues(0);
        const double r[4] = {1.0, 2.0, 1.0, 1.0};
        for (int k = 0; k < 8; ++k) {
            const auto at = static_cast<size_t>(k);
            EXPECT_EQ(y[at], r[k / 2] * kN[at] + kX[at]) << k;
        }
        // Step 1 with a fresh signal shows which channels were rewritten.
        NoiseSetup t = s;
        t.x = kX;
        t.x.insert(t.x.end(), 8, 10.0);
        auto second = noiseModel(t);
        EXPECT_EQ(runNoise(*second, 2), "comm:system:varInNotRealNonNeg");
        const std::vector<double> y2 = second->block("awgn").outputValues(0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(y2[static_cast<size_t>(k)], r[k / 2] * kN[static_cast<size_t>(k)] + 10.0) << k;
        }
        for (int k = 4; k < 8; ++k) EXPECT_EQ(y2[static_cast<size_t>(k)], y[static_cast<size_t>(k)]) << k;
    }
}

TEST(Output, OneVarianceElementServesEveryChannel) {
    NoiseSetup s;
    s.set(0, "5");
    s.x = kX;
    s.n = kN;
    s.variance = {4.0};
    s.varianceWidth = 1;
    auto model = noiseModel(s);
    ASSERT_EQ(runNoise(*model, 1), "");
    const auto& y = model->block("y").sinkData().re;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(y[static_cast<size_t>(k)], 2.0 * kN[static_cast<size_t>(k)] + kX[static_cast<size_t>(k)]);
}

// BPSK +-1, mode 1, one bit per symbol, power 1, symbol period = element
// period, unit-variance noise drawn here: the error rate lies within a
// 99.9 % interval of Q(sqrt(2 Eb/No)).
TEST(Output, BitErrorRateOfBpskMatchesTheory) {
    constexpr int kFrame = 4096;
    constexpr int kSteps = 245;  // about 10^6 bits
    std::mt19937_64 rng(90);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<double> bits(static_cast<size_t>(kFrame) * kSteps), noise(bits.size());
    for (size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<double>(rng() & 1u);
        noise[i] = gauss(rng);
    }
    for (double ebno : {0.0, 4.0, 7.0}) {
        NoiseSetup s;
        s.rows = kFrame;
        s.channels = 1;
        s.set(0, "1").set(1, rowLiteral({ebno})).set(6, rowLiteral({1.0 / kFrame}));
        s.x.resize(bits.size());
        for (size_t i = 0; i < bits.size(); ++i) s.x[i] = bits[i] != 0.0 ? -1.0 : 1.0;
        s.n = noise;
        auto model = noiseModel(s);
        ASSERT_EQ(runNoise(*model, kSteps), "");
        const auto& y = model->block("y").sinkData().re;
        ASSERT_EQ(y.size(), bits.size());
        long errors = 0;
        for (size_t i = 0; i < y.size(); ++i) errors += ((y[i] < 0.0) != (bits[i] != 0.0)) ? 1 : 0;
        const double n = static_cast<double>(y.size());
        const double p = 0.5 * std::erfc(std::sqrt(std::pow(10.0, ebno / 10.0)));
        const double half = 3.2905 * std::sqrt(p * (1.0 - p) / n);  // two-sided 99.9 %
        EXPECT_NEAR(static_cast<double>(errors) / n, p, half) << ebno << " dB, " << errors << " errors";
    }
}

}  // namespace
