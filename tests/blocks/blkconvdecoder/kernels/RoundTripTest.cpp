// Coded messages through the decoder: noiseless in every mode, every error
// pattern the code's free distance guarantees to correct, and puncturing.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "DecoderHarness.h"
#include "Trellises.h"

namespace vittest {
namespace {

std::vector<uint8_t> randomBits(size_t count, uint32_t seed)
{
    // The standard fixes the output of mt19937 for a given seed, so each seed names the same bits
    // on every platform.
    std::mt19937 rng(seed);
    std::vector<uint8_t> bits(count);
    for (auto& b : bits) b = static_cast<uint8_t>(rng() & 1u);
    return bits;
}

std::vector<double> asDoubles(const std::vector<uint8_t>& bits) { return {bits.begin(), bits.end()}; }

// The name becomes part of the test name, so it may hold only letters, digits and underscores.
// Generators are written in octal.
struct Code {
    const char* name;
    int constraintLength;
    std::vector<uint32_t> generators;
};

class RoundTrip : public ::testing::TestWithParam<Code> {};

// The width counts received code values, not message bits; for the rate 1/2 codes used here that
// is two per trellis step.
DecoderConfig hardConfig(ShiftRegisterEncoder& enc, int32_t depth, int32_t mode, int32_t width)
{
    DecoderConfig cfg;
    cfg.trellis = enc.trellis();
    cfg.decisionType = kVitDecHard;
    cfg.depth = depth;
    cfg.mode = mode;
    cfg.width = width;
    cfg.inputType = kTypeBoolean;
    cfg.outputType = kTypeUint8;
    return cfg;
}

TEST_P(RoundTrip, TerminatedModeReturnsTheMessageWithItsTail)
{
    ShiftRegisterEncoder enc(GetParam().constraintLength, GetParam().generators);
    std::vector<uint8_t> message = randomBits(60, 1);
    // One zero per memory bit returns the encoder to state 0, as terminated mode requires. For K =
    // 3 this makes 62 steps and 124 code bits, for K = 7 it makes 66 steps and 132.
    message.insert(message.end(), enc.memory(), 0);
    const std::vector<uint8_t> code = enc.encode(message);
    DecoderHarness dec(hardConfig(enc, 5 * GetParam().constraintLength, kVitDecTerminated,
                                  static_cast<int32_t>(code.size())));
    EXPECT_EQ(dec.step(asDoubles(code)), asDoubles(message));
}

// Without a tail the final state is not known in advance, so the decoder must find it from the
// metrics. Noiseless input puts the true path at distance zero.
TEST_P(RoundTrip, TruncatedModeReturnsTheMessageWithoutATail)
{
    ShiftRegisterEncoder enc(GetParam().constraintLength, GetParam().generators);
    const std::vector<uint8_t> message = randomBits(50, 2);
    const std::vector<uint8_t> code = enc.encode(message);
    DecoderHarness dec(hardConfig(enc, 20, kVitDecTruncated, static_cast<int32_t>(code.size())));
    EXPECT_EQ(dec.step(asDoubles(code)), asDoubles(message));
    // Every frame stands alone: the same frame again gives the same message.
    EXPECT_EQ(dec.step(asDoubles(code)), asDoubles(message));
}

// Five frames of 24 steps go through one decoder, and the joined output must be one unbroken
// delayed stream. This holds only if metrics, ring and pointer survive from one step() call to the
// next.
TEST_P(RoundTrip, ContinuousModeDelaysByTheDepthAcrossFrames)
{
    ShiftRegisterEncoder enc(GetParam().constraintLength, GetParam().generators);
    const int32_t depth = 17;
    const size_t frameBits = 24;
    const std::vector<uint8_t> message = randomBits(5 * frameBits, 3);
    const std::vector<uint8_t> code = enc.encode(message);
    DecoderHarness dec(hardConfig(enc, depth, kVitDecContinuous, static_cast<int32_t>(frameBits * 2)));
    std::vector<double> decoded;
    for (size_t f = 0; f < 5; ++f) {
        const std::vector<double> in(code.begin() + f * 2 * frameBits, code.begin() + (f + 1) * 2 * frameBits);
        const std::vector<double> out = dec.step(in);
        decoded.insert(decoded.end(), out.begin(), out.end());
    }
    // 17 zeros are followed by the first 120 - 17 = 103 message bits; the remaining 17 would need
    // further input to come out.
    std::vector<double> expected(depth, 0.0);
    expected.insert(expected.end(), message.begin(), message.end() - depth);
    EXPECT_EQ(decoded, expected);
}

// Every error pattern of weight up to t on a short terminated frame, with a
// traceback depth covering the frame so the decision is the full ML decision.
void correctsEveryPattern(const Code& c, int maxWeight, size_t messageBits)
{
    ShiftRegisterEncoder enc(c.constraintLength, c.generators);
    std::vector<uint8_t> message = randomBits(messageBits, 4);
    message.insert(message.end(), enc.memory(), 0);
    const std::vector<uint8_t> code = enc.encode(message);
    // The depth equals the number of steps in the frame, tail included.
    const int32_t steps = static_cast<int32_t>(message.size());
    DecoderHarness dec(hardConfig(enc, steps, kVitDecTerminated, static_cast<int32_t>(code.size())));
    const std::vector<double> expected = asDoubles(message);
    // Holds the bit positions flipped in the current pattern. Each call of walk removes what it
    // pushed, so the caller finds the list unchanged.
    std::vector<size_t> pos;
    size_t patterns = 0;
    // Enumerate positions in increasing order, weights 1..maxWeight.
    std::function<void(size_t)> walk = [&](size_t from) {
        // The outermost call has no positions yet and is skipped, so the error-free frame is not
        // counted as a pattern.
        if (!pos.empty()) {
            std::vector<uint8_t> rx = code;
            for (size_t p : pos) rx[p] ^= 1u;
            ++patterns;
            const std::vector<double> out = dec.step(asDoubles(rx));
            // A failed ASSERT returns only from this call of the lambda, so the loop below checks
            // for a fatal failure to leave the outer levels too.
            ASSERT_EQ(out, expected) << "pattern of weight " << pos.size() << " starting at " << pos[0];
        }
        if (static_cast<int>(pos.size()) == maxWeight) return;
        // Starting after the last chosen position visits each set once: {2, 5} is tried, {5, 2} is
        // not.
        for (size_t p = from; p < code.size(); ++p) {
            pos.push_back(p);
            walk(p + 1);
            pos.pop_back();
            if (::testing::Test::HasFatalFailure()) return;
        }
    };
    walk(0);
    // Single errors alone give code.size() patterns, so a larger count shows that heavier ones
    // ran. With 28 code bits, weight up to 2 gives 28 + 378 = 406 patterns.
    EXPECT_GT(patterns, code.size());
}

// The free distance of this code is 5, so (5 - 1) / 2 = 2 errors can be corrected. Twelve message
// bits and two tail bits make 28 code bits.
TEST(ErrorCorrection, EveryPatternOfWeightTwoFor75)
{
    correctsEveryPattern({"75", 3, {07, 05}}, 2, 12);
}

// A free distance of 10 guarantees 4 corrected errors. Eight message bits and six tail bits again
// make 28 code bits, now with 24157 patterns to decode.
TEST(ErrorCorrection, EveryPatternOfWeightFourFor171133)
{
    correctsEveryPattern({"171133", 7, {0171, 0133}}, 4, 8);
}

INSTANTIATE_TEST_SUITE_P(Codes, RoundTrip,
                         ::testing::Values(Code{"K3_75", 3, {07, 05}}, Code{"K7_171_133", 7, {0171, 0133}}),
                         [](const ::testing::TestParamInfo<Code>& info) { return std::string(info.param.name); });

// Puncturing ------------------------------------------------------------------

std::vector<double> noisy(const std::vector<uint8_t>& code, uint32_t seed)
{
    std::mt19937 rng(seed);
    // The sequence drawn from normal_distribution may differ between standard libraries. The tests
    // using it therefore compare two decoders on the same values instead of expecting fixed
    // results.
    std::normal_distribution<double> noise(0.0, 0.8);
    std::vector<double> rx;
    for (uint8_t b : code) rx.push_back((b != 0 ? -1.0 : 1.0) + noise(rng));
    return rx;
}

TEST(Puncturing, AllOnesPatternEqualsNoPuncturing)
{
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const std::vector<uint8_t> code = enc.encode(randomBits(200, 5));
    const std::vector<double> rx = noisy(code, 6);
    DecoderConfig cfg;
    cfg.trellis = enc.trellis();
    cfg.decisionType = kVitDecUnquantized;
    cfg.depth = 30;
    cfg.mode = kVitDecContinuous;
    // Half of the 400 code values form one frame, so the second frame also checks the state
    // carried over from the first.
    cfg.width = static_cast<int32_t>(code.size()) / 2;
    DecoderHarness plain(cfg);
    cfg.puncture = {1, 1, 1, 1};
    DecoderHarness punctured(cfg);
    for (int f = 0; f < 2; ++f) {
        const std::vector<double> half(rx.begin() + f * cfg.width, rx.begin() + (f + 1) * cfg.width);
        EXPECT_EQ(plain.step(half), punctured.step(half));
        const auto a = plain.state();
        const auto b = punctured.state();
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(a[i], b[i]) << "work vector " << i; // outputs, metrics, ring, pointer, ceiling
        }
    }
}

TEST(Puncturing, ErasingAPositionEqualsPuncturingIt)
{
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const std::vector<uint8_t> code = enc.encode(randomBits(300, 7));
    const std::vector<double> rx = noisy(code, 8);
    const std::vector<uint8_t> pattern{1, 1, 0, 1, 1, 0};
    DecoderConfig cfg;
    cfg.trellis = enc.trellis();
    cfg.decisionType = kVitDecUnquantized;
    cfg.depth = 35;
    cfg.mode = kVitDecTruncated;

    // Erasure input: every value is sent, the punctured positions are marked erased
    // and carry garbage.
    std::vector<double> full = rx;
    std::vector<double> erasures(rx.size(), 0.0);
    std::vector<double> kept;
    for (size_t i = 0; i < rx.size(); ++i) {
        if (pattern[i % pattern.size()] == 0) {
            erasures[i] = 1.0;
            // If this value entered a metric, its squared distance would swamp the real ones, so
            // equal results show that the erasure flag is obeyed.
            full[i] = 1e6;
        } else {
            kept.push_back(rx[i]);
        }
    }
    // The erasure decoder takes 600 values and the punctured one the 400 that are kept, yet both
    // run 300 trellis steps.
    cfg.width = static_cast<int32_t>(rx.size());
    cfg.erasurePort = true;
    cfg.erasureType = kTypeBoolean;
    DecoderHarness erased(cfg);
    cfg.width = static_cast<int32_t>(kept.size());
    cfg.erasurePort = false;
    cfg.puncture = pattern;
    DecoderHarness punctured(cfg);
    const std::vector<double> a = erased.step(full, erasures);
    EXPECT_EQ(a, punctured.step(kept));
    EXPECT_EQ(erased.state()[2], punctured.state()[2]); // state metrics
    EXPECT_EQ(erased.state()[4], punctured.state()[4]); // survivor ring
}

TEST(Puncturing, RateThreeQuartersDecodesNoiselessly)
{
    ShiftRegisterEncoder enc(7, {0171, 0133});
    // Three message bits give six code bits, of which four are sent, so the rate rises from 1/2 to
    // 3/4.
    const std::vector<uint8_t> pattern{1, 1, 1, 0, 0, 1};
    std::vector<uint8_t> message = randomBits(294, 9);
    message.insert(message.end(), 6, 0); // 300 steps, a multiple of the pattern's 3 steps
    const std::vector<uint8_t> code = enc.encode(message);
    std::vector<double> sent;
    for (size_t i = 0; i < code.size(); ++i) {
        if (pattern[i % pattern.size()] != 0) sent.push_back(code[i]);
    }
    // 600 code bits leave 400 sent values: 400 * 3 = 600 * 2.
    ASSERT_EQ(sent.size() * 3, code.size() * 2);
    for (int32_t mode : {kVitDecTerminated, kVitDecTruncated}) {
        DecoderConfig cfg;
        cfg.trellis = enc.trellis();
        cfg.decisionType = kVitDecSoft;
        cfg.softBits = 3;
        cfg.depth = 60;
        cfg.mode = mode;
        cfg.width = static_cast<int32_t>(sent.size());
        cfg.puncture = pattern;
        cfg.checkInputs = true;
        DecoderHarness dec(cfg);
        std::vector<double> soft;
        // With 3 soft bits the scale runs from 0, the surest zero, to 7, the surest one. Both ends
        // lie within the range that checkInputs accepts.
        for (double b : sent) soft.push_back(b * 7.0);
        EXPECT_EQ(dec.step(soft), asDoubles(message)) << "mode " << mode;
    }
}

} // namespace
} // namespace vittest
