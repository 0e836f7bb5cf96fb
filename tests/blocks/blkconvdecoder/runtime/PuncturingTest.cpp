// Puncturing and erasures through the plug-in: an all-ones puncture vector
// changes nothing, a punctured position is decoded exactly like an erased
// one, and the rate 3/4 code punctured from [171 133] with [1 1 1 0 0 1]
// decodes noiselessly.
#include <gtest/gtest.h>

#include <cmath>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

// Dialog literal of the same pattern that the last test holds as a vector of ints; the two must be
// changed together, or the decoder would restore the gaps in places other than those the test
// removed.
const char* const kPattern34 = "[1; 1; 1; 0; 0; 1]";

// Draws one noise value per code value from the caller's generator, so adding or moving a call
// shifts every later draw of that test.
std::vector<double> noisy(const Bits& code, double sigma, std::mt19937& rng) {
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<double> rx = antipodal(code);
    for (double& y : rx) y += noise(rng);
    return rx;
}

// Keeps the positions whose pattern entry is 1.
std::vector<double> puncture(const std::vector<double>& x, const std::vector<int>& pattern) {
    // The pattern index starts at 0 on every call. Frames punctured one by one therefore need a
    // length that is a multiple of the pattern, as otherwise joining them would break its phase.
    std::vector<double> kept;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (pattern[i % pattern.size()] != 0) kept.push_back(x[i]);
    }
    return kept;
}

// Callers chain further settings on the result: 12 switches puncturing on, 13 is its pattern and
// 14 adds the erasure input. Modes are 1 continuous, 2 truncated and 3 terminated.
DecoderSetup k7(int decisions, int mode, int traceback) {
    DecoderSetup s(trellisFromHost("7", "[171 133]"), traceback);
    s.set(5, decisions).set(8, mode);
    return s;
}

TEST(PluginPuncturing, AllOnesPatternIsBitIdenticalToNoPuncturing) {
    std::mt19937 rng(31);
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const Bits message = randomBits(rng, 600);
    const std::vector<double> rx = noisy(enc.encode(message), 1.0, rng);
    // Continuous output lags by the traceback depth: 30 zeros, then the first 570 of the 600
    // message bits, which makes up the 6 frames of 100 steps.
    Bits delayed(30, 0);
    delayed.insert(delayed.end(), message.begin(), message.end() - 30);
    for (int decisions : {1, 2, 3}) {
        SCOPED_TRACE(decisions);
        // Three soft bits match the setup's default width, which k7 leaves alone.
        const std::vector<double> in =
            decisions == 1 ? rx : (decisions == 2 ? hardDecisions(rx) : softDecisions(rx, 3));
        const auto plain = runDecoder(k7(decisions, 1, 30), {{in, 200, 0, {}}}, 6);
        const auto ones = runDecoder(k7(decisions, 1, 30).set(12, 1).set(13, "[1; 1; 1; 1]"), {{in, 200, 0, {}}}, 6);
        EXPECT_EQ(plain, ones);
        // Errors occur at this noise level, so the comparison is not of two perfect decodings.
        EXPECT_NE(plain, asDoubles(delayed));
    }
}

TEST(PluginPuncturing, PuncturedPositionDecodesLikeAnErasedOne) {
    std::mt19937 rng(32);
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const std::vector<int> pattern = {1, 1, 0, 1};
    const int frames = 5;
    const int depunctured = 160;  // per frame
    // 5 * 160 / 2 = 400 message bits give 800 code values. A frame of 160 holds 40 whole pattern
    // periods, so every frame starts at the first pattern entry.
    const std::vector<double> rx = noisy(enc.encode(randomBits(rng, frames * depunctured / 2)), 0.9, rng);
    std::vector<double> erasures(rx.size());
    std::vector<double> withJunk = rx;
    std::uniform_real_distribution<double> junk(-3.0, 3.0);
    for (std::size_t i = 0; i < rx.size(); ++i) {
        erasures[i] = pattern[i % pattern.size()] == 0 ? 1.0 : 0.0;
        // Erased positions get random values in place of the received ones, so the outputs can
        // agree only if the decoder ignores what arrives there.
        if (erasures[i] != 0.0) withJunk[i] = junk(rng);
    }
    const std::vector<double> sent = puncture(rx, pattern);
    struct Case {
        int decisions;
        int erasureType;
    };
    // Erasure flags arrive as double (0) or boolean (8), combined with unquantized, hard and soft
    // inputs.
    for (const Case c : {Case{1, 0}, Case{1, 8}, Case{3, 0}, Case{2, 8}}) {
        SCOPED_TRACE(std::to_string(c.decisions) + " erasures of type " + std::to_string(c.erasureType));
        // Quantizing works value by value, so doing it after puncturing gives the same transmitted
        // values as doing it before.
        auto quantize = [&](const std::vector<double>& x) {
            return c.decisions == 1 ? x : (c.decisions == 2 ? hardDecisions(x) : softDecisions(x, 3));
        };
        for (int mode : {1, 2}) {
            // Three of every four values are sent: 160 * 3 / 4 = 120 per frame.
            const auto punctured = runDecoder(k7(c.decisions, mode, 40).set(12, 1).set(13, "[1; 1; 0; 1]"),
                                              {{quantize(sent), depunctured * 3 / 4, 0, {}}}, frames);
            const auto erased = runDecoder(k7(c.decisions, mode, 40).set(14, 1),
                                           {{quantize(withJunk), depunctured, 0, {}},
                                            {erasures, depunctured, c.erasureType, {}}},
                                           frames);
            // The two runs are compared with each other and not with the message, since noise may
            // cause decoding errors that both must then share.
            EXPECT_EQ(punctured, erased) << "mode " << mode;
        }
    }
}

TEST(PluginPuncturing, ErasureInputOnTopOfPuncturing) {
    // Erasing a transmitted value of a punctured stream equals erasing it and
    // the punctured positions in the full stream.
    std::mt19937 rng(33);
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const std::vector<int> pattern = {1, 1, 0, 1};
    const std::vector<double> rx = noisy(enc.encode(randomBits(rng, 320)), 0.7, rng);
    std::vector<double> fullErasures(rx.size(), 0.0);
    std::vector<double> sentErasures;
    for (std::size_t i = 0; i < rx.size(); ++i) {
        const bool punctured = pattern[i % pattern.size()] == 0;
        // About one in seven transmitted values is erased. A punctured position draws nothing from
        // the generator because the condition stops at its first half.
        const bool erased = !punctured && rng() % 7 == 0;
        fullErasures[i] = punctured || erased ? 1.0 : 0.0;
        // One flag for each transmitted value, in the order puncture() keeps them; this holds the
        // two input ports in step, 120 values each per frame.
        if (!punctured) sentErasures.push_back(erased ? 1.0 : 0.0);
    }
    const auto both = runDecoder(k7(1, 1, 40).set(12, 1).set(13, "[1; 1; 0; 1]").set(14, 1),
                                 {{puncture(rx, pattern), 120, 0, {}}, {sentErasures, 120, 0, {}}}, 4);
    const auto erasedOnly = runDecoder(k7(1, 1, 40).set(14, 1), {{rx, 160, 0, {}}, {fullErasures, 160, 0, {}}}, 4);
    EXPECT_EQ(both, erasedOnly);
}

TEST(PluginPuncturing, RateThreeQuartersDecodesNoiselessly) {
    std::mt19937 rng(34);
    const std::vector<int> pattern = {1, 1, 1, 0, 0, 1};
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const int steps = 96;                    // per frame: 192 depunctured values
    // 192 values are 32 periods of the pattern, each keeping 4 of 6, so 32 * 4 = 128.
    const int sentWidth = 2 * steps * 4 / 6;  // 128 transmitted values
    for (int decisions : {1, 2, 3}) {
        SCOPED_TRACE(decisions);
        auto quantize = [&](const std::vector<double>& x) {
            return decisions == 1 ? x : (decisions == 2 ? hardDecisions(x) : softDecisions(x, 3));
        };
        // Terminated frames.
        Bits expected;
        std::vector<double> sent;
        for (int f = 0; f < 3; ++f) {
            // 90 random bits and 6 zeros fill the 96 steps. The zeros empty the six-cell register,
            // which terminated mode relies on, and encode() starts the next frame from zero again.
            Bits frame = randomBits(rng, steps - 6);
            frame.insert(frame.end(), 6, 0);
            const std::vector<double> s = puncture(antipodal(enc.encode(frame)), pattern);
            sent.insert(sent.end(), s.begin(), s.end());
            expected.insert(expected.end(), frame.begin(), frame.end());
        }
        EXPECT_EQ(runDecoder(k7(decisions, 3, 42).set(12, 1).set(13, kPattern34), {{quantize(sent), sentWidth, 0, {}}}, 3),
                  asDoubles(expected));
        // A continuous stream.
        const Bits message = randomBits(rng, 4 * steps);
        // One unbroken encoding of 384 bits gives 768 values, 512 of them sent in 4 frames of 128.
        // The output lags by the depth of 42, so the last 42 message bits never come out.
        Bits delayed(42, 0);
        delayed.insert(delayed.end(), message.begin(), message.end() - 42);
        const std::vector<double> stream = puncture(antipodal(enc.encode(message)), pattern);
        EXPECT_EQ(runDecoder(k7(decisions, 1, 42).set(12, 1).set(13, kPattern34), {{quantize(stream), sentWidth, 0, {}}}, 4),
                  asDoubles(delayed));
    }
}

}  // namespace
}  // namespace vrt
