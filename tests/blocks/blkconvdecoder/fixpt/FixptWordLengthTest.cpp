// The fixed-point decoder's state-metric word length against the spread of
// its path metrics, one rule for hard and soft decisions: w must put the
// ceiling 2^(w - 1) - 1 above (m + 1) x n x (2^b - 1), m the trellis steps in
// which every state reaches every state (b = 1 for hard decisions). At that
// limit and above it the decoder equals the decoder on double input bit for
// bit, on noiseless and noisy frames (the K = 7 [171 133] terminated frame
// with three bit errors among them); below it setup refuses the word length,
// naming parameter 15, the range that holds the metrics and the values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../setup/decoder_harness.h"
#include "FixptDecoderHarness.h"
#include "SaturatingModel.h"

namespace vfx {
namespace {

struct Code {
    const char* constraint;
    const char* generators;
    int k, n, memory;  // memory: the tail of zeros a terminated frame ends with
    bool correctsThree;  // three bit errors in a frame are corrected
};

// K = 7 [171 133]: m = 6, n = 2. Two inputs with registers of 1 and 3 bits
// (16 states, n = 3): m = 3, the longer register, where ceil(log2(16) / 2)
// would be 2.
const Code kK7{"7", "[171 133]", 1, 2, 6, true};
const Code kUnequal{"[2 4]", "[3 1 2; 0 17 13]", 2, 3, 3, false};
// K = 3 [7 7 5]: m = 2, n = 3.
const Code kRateThird{"3", "[7 7 5]", 1, 3, 2, false};

struct Decision {
    const char* name;
    int type;  // 2 hard, 3 soft
    int bits;
    int limit;  // the smallest word length that holds the spread
};

// The limits worked by hand: the smallest w with 2^(w - 1) - 1 above the
// spread (m + 1) x n x (2^b - 1).
const Decision kK7Decisions[] = {
    {"hard", 2, 1, 5},            // 7 x 2 x 1 = 14 < 15
    {"soft, 1 bit", 3, 1, 5},     // 14 < 15
    {"soft, 2 bits", 3, 2, 7},    // 7 x 2 x 3 = 42 < 63
    {"soft, 3 bits", 3, 3, 8},    // 98 < 127
    {"soft, 4 bits", 3, 4, 9},    // 210 < 255
    {"soft, 8 bits", 3, 8, 13},   // 3570 < 4095
};
const Decision kUnequalDecisions[] = {
    {"hard", 2, 1, 5},            // 4 x 3 x 1 = 12 < 15
    {"soft, 2 bits", 3, 2, 7},    // 4 x 3 x 3 = 36 < 63 (with m = 2: 27 < 31, w = 6)
};

// One terminated frame a step: a random message and its tail of zeros,
// coded on the trellis tables.
struct Frames {
    std::vector<double> received;  // the decisions of every frame
    std::vector<double> messages;  // what each frame carried (tail included)
    int width = 0;                 // decisions a frame
    int steps = 0;                 // trellis steps a frame
};

// The code bits of a message of k-bit symbols (most significant bit first)
// through the trellis tables from state 0, n bits a step.
std::vector<int> encode(const vrt::TrellisLiterals& t, const Code& code, const std::vector<int>& bits) {
    const auto outputs = parseTable(t.outputs, t.numStates);
    const auto next = parseTable(t.nextStates, t.numStates);
    std::vector<int> coded;
    std::uint32_t state = 0;
    for (std::size_t i = 0; i < bits.size(); i += static_cast<std::size_t>(code.k)) {
        std::uint32_t u = 0;
        for (int j = 0; j < code.k; ++j) u = (u << 1) | static_cast<std::uint32_t>(bits[i + static_cast<std::size_t>(j)]);
        const std::size_t at = u * static_cast<std::uint32_t>(t.numStates) + state;
        for (int j = code.n - 1; j >= 0; --j) coded.push_back(static_cast<int>((outputs[at] >> j) & 1u));
        state = next[at];
    }
    return coded;
}

// Four frames: noiseless, three code bits turned (to the opposite extreme
// for soft decisions), and two through Gaussian noise of deviation 0.8.
Frames makeFrames(const vrt::TrellisLiterals& t, const Code& code, int bits) {
    constexpr int kMessageSteps = 64;
    Frames f;
    f.steps = kMessageSteps + code.memory;
    f.width = f.steps * code.n;
    std::mt19937 rng(static_cast<unsigned>(7 * bits + code.n));
    std::normal_distribution<double> noise(0.0, 0.8);
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<int> message(static_cast<std::size_t>(f.steps * code.k), 0);
        for (int i = 0; i < kMessageSteps * code.k; ++i) message[static_cast<std::size_t>(i)] = static_cast<int>(rng() & 1u);
        const std::vector<int> coded = encode(t, code, message);
        std::vector<double> y(coded.size());
        for (std::size_t i = 0; i < coded.size(); ++i) y[i] = coded[i] ? -1.0 : 1.0;
        if (frame == 1) {
            for (std::size_t i : {std::size_t{11}, std::size_t{40}, std::size_t{97}}) y[i] = -y[i];
        } else if (frame >= 2) {
            for (double& v : y) v += noise(rng);
        }
        const std::vector<double> decisions = bits == 1 ? vrt::hardDecisions(y) : vrt::softDecisions(y, bits);
        f.received.insert(f.received.end(), decisions.begin(), decisions.end());
        f.messages.insert(f.messages.end(), message.begin(), message.end());
    }
    return f;
}

vrt::DecoderSetup setupOf(const vrt::TrellisLiterals& t, const Code& code, const Decision& d, int wordLength,
                          int mode, int depth) {
    vrt::DecoderSetup setup(t, depth);
    setup.set(0, code.k).set(1, code.n).set(5, d.type).set(6, d.bits).set(8, mode).set(15, wordLength);
    return setup;
}

void expectEqualToDouble(const Code& code, const Decision& d) {
    const vrt::TrellisLiterals t = vrt::trellisFromHost(code.constraint, code.generators);
    const Frames f = makeFrames(t, code, d.bits);
    const int frames = static_cast<int>(f.received.size()) / f.width;
    for (const int wordLength : {d.limit, d.limit + 1, 32}) {
        // Terminated frames (the traceback spans the frame), and the same
        // frames decoded in continuous mode.
        for (const int mode : {3, 1}) {
            SCOPED_TRACE(::testing::Message() << d.name << ", " << wordLength << "-bit state metrics, mode " << mode);
            const vrt::DecoderSetup setup = setupOf(t, code, d, wordLength, mode, mode == 3 ? f.steps : 30);
            const DecoderRun fixed = runAndCollect(setup, {{f.received, f.width, ufixType(d.bits), {}}}, frames);
            const DecoderRun reference = runAndCollect(setup, {{f.received, f.width, 0, {}}}, frames);
            ASSERT_FALSE(fixed.logsOf("State metrics").empty()) << "the fixed-point decoder did not run";
            EXPECT_EQ(fixed.output, reference.output);
            EXPECT_EQ(fixed.stateMetric, reference.stateMetric);
            if (mode == 3) {
                // The noiseless frame decodes to its message, and so does the
                // one with three bit errors where the code corrects them (free
                // distance 10 for [171 133]).
                const auto frame = static_cast<std::ptrdiff_t>(f.messages.size() / 4);
                const std::ptrdiff_t checked = code.correctsThree ? 2 * frame : frame;
                ASSERT_EQ(fixed.output.size(), f.messages.size());
                EXPECT_TRUE(std::equal(fixed.output.begin(), fixed.output.begin() + checked, f.messages.begin()));
            }
        }
    }
}

void expectRefused(const Code& code, const Decision& d, int wordLength, const std::string& detail) {
    SCOPED_TRACE(::testing::Message() << d.name << ", " << wordLength << "-bit state metrics");
    const vrt::TrellisLiterals t = vrt::trellisFromHost(code.constraint, code.generators);
    auto model = vrt::decoderModel(setupOf(t, code, d, wordLength, 3, 10),
                                   {{std::vector<double>(20 * static_cast<std::size_t>(code.n), 0.0), 20 * code.n,
                                     ufixType(d.bits), {}}});
    ASSERT_EQ(initializeError(*model), "comm:system:stateMetricWordLenOutOfRange");
    const auto& refused = model->messages().back().message;
    EXPECT_EQ(refused.text.rfind("Parameter 15 (State-metric word length of the fixed-point decoder) must be from " +
                                     std::to_string(d.limit) + " to 32 for the fixed-point decoder",
                                 0),
              0u)
        << refused.text;
    EXPECT_NE(refused.detail.find(detail), std::string::npos) << refused.detail;
}

TEST(FixptStateMetricWordLength, AtAndAboveTheLimitEqualsTheDecoderOnDoubleInput) {
    for (const Decision& d : kK7Decisions) expectEqualToDouble(kK7, d);
    for (const Decision& d : kUnequalDecisions) expectEqualToDouble(kUnequal, d);
}

TEST(FixptStateMetricWordLength, BelowTheLimitIsRefusedNamingTheRange) {
    for (const Decision& d : kK7Decisions) {
        const int below = d.limit - 1;
        const std::int64_t spread = 7 * 2 * ((1 << d.bits) - 1);
        expectRefused(kK7, d, below,
                      ": m = 6 steps, a spread of " + std::to_string(spread) + " against a ceiling of " +
                          std::to_string((1 << (below - 1)) - 1));
    }
    for (const Decision& d : kUnequalDecisions) {
        expectRefused(kUnequal, d, d.limit - 1, ": m = 3 steps, a spread of " + std::to_string(4 * 3 * ((1 << d.bits) - 1)));
    }
    // The word lengths of the report: 1 and 2 with hard decisions, every value
    // the rule uses shown.
    expectRefused(kK7, kK7Decisions[0], 1, "parameter 15 is 1, parameter 5 is 2, parameter 1 is 2, parameter 2 is 64, "
                                           "parameter 0 is 1: m = 6 steps, a spread of 14 against a ceiling of 0");
    expectRefused(kK7, kK7Decisions[0], 2, ": m = 6 steps, a spread of 14 against a ceiling of 1");
    expectRefused(kK7, kK7Decisions[1], 2, "parameter 15 is 2, parameter 5 is 3, parameter 6 is 1, parameter 1 is 2");
    // 2-bit metrics on a rate 1/3 code, which used to saturate at every step.
    expectRefused(kRateThird, {"hard", 2, 1, 5}, 2, ": m = 2 steps, a spread of 9 against a ceiling of 1");
}

}  // namespace
}  // namespace vfx
