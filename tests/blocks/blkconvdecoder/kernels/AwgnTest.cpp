// Bit error rates of K = 7 [171 133] over BPSK with white Gaussian noise,
// continuous mode, traceback depth 42. The union bound with the code's weight
// spectrum puts unquantized decoding near 2e-5 at Eb/N0 = 4 dB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "DecoderHarness.h"
#include "Trellises.h"

namespace vittest {
namespace {

#ifdef NDEBUG
constexpr int kFrames = 512; // 2048 decoded bits each: about a million per point
#else
constexpr int kFrames = 100; // about 200000 bits in sanitizer builds; the thresholds stay well above chance
#endif
constexpr int kSteps = 2048;
constexpr int kDepth = 42;

enum class Decisions { unquantized, hard, soft3 };

// Same message and noise for every decision type at one Eb/N0 (fixed seeds).
double bitErrorRate(double ebN0Db, Decisions kind, size_t* errorsOut = nullptr)
{
    ShiftRegisterEncoder enc(7, {0171, 0133});
    DecoderConfig cfg;
    cfg.trellis = enc.trellis();
    cfg.depth = kDepth;
    cfg.mode = kVitDecContinuous;
    cfg.width = 2 * kSteps;
    cfg.decisionType = kind == Decisions::unquantized ? kVitDecUnquantized
                       : kind == Decisions::hard      ? kVitDecHard
                                                      : kVitDecSoft;
    cfg.softBits = 3;
    cfg.inputType = kind == Decisions::unquantized ? kTypeDouble : kTypeUint8;
    cfg.outputType = kTypeBoolean;
    DecoderHarness dec(cfg);

    const double sigma = std::sqrt(1.0 / (2.0 * 0.5 * std::pow(10.0, ebN0Db / 10.0)));
    std::mt19937 bits(2024);
    std::mt19937 noiseGen(77);
    std::normal_distribution<double> noise(0.0, sigma);
    const Trellis& t = cfg.trellis;
    uint32_t state = 0;
    std::vector<uint8_t> message;
    std::vector<double> decoded;
    std::vector<double> rx(2 * kSteps);
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < kSteps; ++i) {
            const uint8_t b = static_cast<uint8_t>(bits() & 1u);
            message.push_back(b);
            const uint32_t symbol = t.outputs[b * t.numStates + state];
            state = t.nextStates[b * t.numStates + state];
            for (int j = 0; j < 2; ++j) {
                const double y = (((symbol >> (1 - j)) & 1u) != 0 ? -1.0 : 1.0) + noise(noiseGen);
                double& v = rx[2 * i + j];
                if (kind == Decisions::unquantized) {
                    v = y;
                } else if (kind == Decisions::hard) {
                    v = y < 0.0 ? 1.0 : 0.0;
                } else {
                    // Eight levels 0.5 apart, 0 the surest 0 bit, 7 the surest 1 bit.
                    v = std::clamp(std::floor(-y / 0.5) + 4.0, 0.0, 7.0);
                }
            }
        }
        const std::vector<double> out = dec.step(rx);
        decoded.insert(decoded.end(), out.begin(), out.end());
    }
    size_t errors = 0;
    const size_t compared = decoded.size() - kDepth;
    for (size_t i = 0; i < compared; ++i) {
        errors += decoded[i + kDepth] != message[i] ? 1 : 0;
    }
    if (errorsOut != nullptr) *errorsOut = errors;
    return static_cast<double>(errors) / static_cast<double>(compared);
}

TEST(Awgn, UnquantizedBelowOneInAThousandAtThreeDecibels)
{
    const double ber = bitErrorRate(3.0, Decisions::unquantized);
    RecordProperty("ber", std::to_string(ber));
    EXPECT_LT(ber, 1e-3);
}

TEST(Awgn, UnquantizedBelowOneInTenThousandAtFourDecibels)
{
    const double ber = bitErrorRate(4.0, Decisions::unquantized);
    RecordProperty("ber", std::to_string(ber));
    EXPECT_LT(ber, 1e-4);
}

TEST(Awgn, SoftDecisionsLieBetweenHardAndUnquantized)
{
    size_t hardErrors = 0, softErrors = 0, unquantizedErrors = 0;
    RecordProperty("hard", std::to_string(bitErrorRate(3.0, Decisions::hard, &hardErrors)));
    RecordProperty("soft3", std::to_string(bitErrorRate(3.0, Decisions::soft3, &softErrors)));
    RecordProperty("unquantized", std::to_string(bitErrorRate(3.0, Decisions::unquantized, &unquantizedErrors)));
    EXPECT_GT(hardErrors, softErrors);
    EXPECT_GE(softErrors, unquantizedErrors);
    EXPECT_GT(hardErrors, 0u);
}

} // namespace
} // namespace vittest
