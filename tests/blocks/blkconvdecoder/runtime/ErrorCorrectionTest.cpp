// Error correction through the plug-in: in terminated mode with hard
// decisions and the traceback spanning the frame, every error pattern of
// weight up to (dfree - 1) / 2 is corrected: 2 for [7 5] (dfree 5), 4 for
// [171 133] (dfree 10).
#include <gtest/gtest.h>

#include <algorithm>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

using Pattern = std::vector<int>;  // positions of the flipped code bits

void addAllPatterns(std::vector<Pattern>& out, int length, int weight, Pattern prefix = {}, int from = 0) {
    if (static_cast<int>(prefix.size()) == weight) {
        out.push_back(prefix);
        return;
    }
    for (int i = from; i < length; ++i) {
        prefix.push_back(i);
        addAllPatterns(out, length, weight, prefix, i + 1);
        prefix.pop_back();
    }
}

// Decodes one frame per pattern and counts the frames that differ from the message.
int framesNotCorrected(const char* constraint, const char* generators, int constraintLength,
                       std::vector<unsigned> taps, int messageBits, const std::vector<Pattern>& patterns) {
    ShiftRegisterEncoder enc(constraintLength, std::move(taps));
    const int steps = messageBits + enc.memory();
    const int width = 2 * steps;
    std::mt19937 rng(21);
    std::vector<double> rx;
    Bits expected;
    for (const Pattern& p : patterns) {
        Bits frame = randomBits(rng, static_cast<std::size_t>(messageBits));
        frame.insert(frame.end(), static_cast<std::size_t>(enc.memory()), 0);
        Bits code = enc.encode(frame);
        for (int pos : p) code[static_cast<std::size_t>(pos)] ^= 1u;
        rx.insert(rx.end(), code.begin(), code.end());
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    DecoderSetup setup(trellisFromHost(constraint, generators), steps);
    setup.set(8, 3);  // terminated
    const int frames = static_cast<int>(patterns.size());
    const std::vector<double> out = runDecoder(setup, {{rx, width, 0, {}}}, frames);
    int wrong = 0;
    for (int f = 0; f < frames; ++f) {
        const auto first = static_cast<std::ptrdiff_t>(f) * steps;
        wrong += std::equal(out.begin() + first, out.begin() + first + steps, expected.begin() + first) ? 0 : 1;
    }
    return wrong;
}

TEST(PluginErrorCorrection, EveryPatternOfWeightUpToTwoForSevenFive) {
    const int width = 2 * (12 + 2);
    std::vector<Pattern> patterns;
    for (int w = 0; w <= 2; ++w) addAllPatterns(patterns, width, w);
    ASSERT_EQ(patterns.size(), 1u + 28u + 378u);
    EXPECT_EQ(framesNotCorrected("3", "[7 5]", 3, {07, 05}, 12, patterns), 0);
}

TEST(PluginErrorCorrection, PatternsOfWeightUpToFourForOneSevenOneOneThreeThree) {
    const int messageBits = 26;
    const int width = 2 * (messageBits + 6);
    std::vector<Pattern> patterns;
    for (int w = 0; w <= 2; ++w) addAllPatterns(patterns, width, w);
    // Bursts of three and four at every offset, and the same spread over a span.
    for (int start = 0; start + 4 <= width; ++start) {
        patterns.push_back({start, start + 1, start + 2});
        patterns.push_back({start, start + 1, start + 2, start + 3});
        if (start + 9 < width) patterns.push_back({start, start + 3, start + 6, start + 9});
    }
    // Both ends of the frame at once, where the trellis is narrow.
    patterns.push_back({0, 1, width - 2, width - 1});
    patterns.push_back({0, 2, width - 3, width - 1});
    // Random patterns of weight three and four.
    std::mt19937 rng(22);
    for (int w = 3; w <= 4; ++w) {
        for (int i = 0; i < 400; ++i) {
            Pattern p;
            while (static_cast<int>(p.size()) < w) {
                const int pos = static_cast<int>(rng() % static_cast<unsigned>(width));
                if (std::find(p.begin(), p.end(), pos) == p.end()) p.push_back(pos);
            }
            patterns.push_back(p);
        }
    }
    EXPECT_EQ(framesNotCorrected("7", "[171 133]", 7, {0171, 0133}, messageBits, patterns), 0);
}

TEST(PluginErrorCorrection, ThreeErrorsCanDefeatSevenFive) {
    // The bound is tight: three errors on the first branches of a zero frame
    // leave it two bits from the weight-5 codeword of a single 1.
    ShiftRegisterEncoder enc(3, {07, 05});
    Bits frame(10, 0);
    Bits code = enc.encode(frame);
    code[0] = code[1] = code[2] = 1;  // the codeword of "1 0 0" is 11 10 11
    DecoderSetup setup(trellisFromHost("3", "[7 5]"), 10);
    setup.set(8, 3);
    const std::vector<double> out = runDecoder(setup, {{asDoubles(code), 20, 0, {}}}, 1);
    EXPECT_NE(out, asDoubles(frame));
}

}  // namespace
}  // namespace vrt
