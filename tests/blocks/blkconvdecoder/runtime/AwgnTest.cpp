// Bit error rates through the plug-in over AWGN: K = 7 [171 133], rate 1/2,
// continuous mode, traceback 42, about a million decoded bits per point in
// frames of 4096 coded values. The union bound
// sum_d c_d Q(sqrt(2 d R Eb/N0)) with c_10 = 36, c_12 = 211, c_14 = 1404,
// c_16 = 11633, c_18 = 77433 gives about 2e-5 at 4 dB for unquantized
// decisions. All decision types see the same noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

constexpr int kDepth = 42;
constexpr int kFrameValues = 4096;
constexpr int kFrames = 256;  // 524288 decoded bits; two runs per Eb/N0 point below
constexpr int kFramesPerRun = kFrames;

struct Channel {
    Bits message;
    std::vector<double> rx;
};

Channel transmit(double ebN0dB, unsigned seed) {
    std::mt19937 rng(seed);
    Channel ch;
    ch.message = randomBits(rng, static_cast<std::size_t>(kFrames) * kFrameValues / 2);
    ShiftRegisterEncoder enc(7, {0171, 0133});
    ch.rx = antipodal(enc.encode(ch.message));
    // Unit energy per coded value, rate 1/2: sigma^2 = 1 / (2 R Eb/N0) = 1 / (Eb/N0).
    const double sigma = std::sqrt(1.0 / std::pow(10.0, ebN0dB / 10.0));
    std::normal_distribution<double> noise(0.0, sigma);
    for (double& y : ch.rx) y += noise(rng);
    return ch;
}

// Decoded bit errors against the message, after the decoder's delay.
long long bitErrors(const Channel& ch, int decisions) {
    const std::vector<double> in =
        decisions == 1 ? ch.rx : (decisions == 2 ? hardDecisions(ch.rx) : softDecisions(ch.rx, 3));
    DecoderSetup setup(trellisFromHost("7", "[171 133]"), kDepth);
    setup.set(5, decisions);
    const std::vector<double> out = runDecoder(setup, {{in, kFrameValues, 0, {}}}, kFramesPerRun);
    long long errors = 0;
    for (std::size_t i = kDepth; i < out.size(); ++i) {
        errors += out[i] != static_cast<double>(ch.message[i - kDepth]) ? 1 : 0;
    }
    return errors;
}

struct Point {
    long long bits = 0;
    long long comparedBits = 0;         // of the soft and hard runs
    long long unquantizedCompared = 0;  // unquantized errors on the same channel
    long long unquantized = 0;
    long long soft = 0;
    long long hard = 0;
};

Point measure(double ebN0dB, bool allDecisions) {
    Point p;
    for (unsigned seed : {1u, 2u}) {
        const Channel ch = transmit(ebN0dB, seed + static_cast<unsigned>(ebN0dB * 10));
        p.bits += static_cast<long long>(ch.message.size()) - kDepth;
        const long long unquantized = bitErrors(ch, 1);
        p.unquantized += unquantized;
        if (allDecisions && seed == 1u) {
            // Half the bits suffice for the comparison of the decision types.
            p.comparedBits = static_cast<long long>(ch.message.size()) - kDepth;
            p.unquantizedCompared = unquantized;
            p.soft += bitErrors(ch, 3);
            p.hard += bitErrors(ch, 2);
        }
    }
    return p;
}

TEST(PluginAwgn, UnquantizedBelowOnePerMilleAtThreeDecibels) {
    const Point p = measure(3.0, true);
    const double ber = static_cast<double>(p.unquantized) / static_cast<double>(p.bits);
    RecordProperty("ber", std::to_string(ber));
    std::printf("%lld bits: %lld unquantized errors; %lld bits: %lld soft, %lld hard errors\n", p.bits, p.unquantized,
                p.comparedBits, p.soft, p.hard);
    EXPECT_LT(ber, 1e-3);
    // Quantization costs: hard decisions lose about 2 dB, 3-bit soft decisions a fraction of one.
    EXPECT_GT(p.hard, p.soft);
    EXPECT_GE(p.soft, p.unquantizedCompared);
    EXPECT_GT(p.hard, 10 * p.soft);
}

TEST(PluginAwgn, UnquantizedBelowOneInTenThousandAtFourDecibels) {
    const Point p = measure(4.0, false);
    const double ber = static_cast<double>(p.unquantized) / static_cast<double>(p.bits);
    RecordProperty("ber", std::to_string(ber));
    std::printf("%lld bits: %lld unquantized errors; %lld bits: %lld soft, %lld hard errors\n", p.bits, p.unquantized,
                p.comparedBits, p.soft, p.hard);
    EXPECT_LT(ber, 1e-4);
    EXPECT_GT(p.bits, 1000000);
}

}  // namespace
}  // namespace vrt
