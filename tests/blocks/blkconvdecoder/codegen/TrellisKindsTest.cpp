// The decoders' metric limits over kinds of next-state tables: shift-register
// codes of one and two inputs, a recursive code, rings with loops or
// shortcuts, the slowest tables of 9 to 256 states, tables past the search
// budget and tables whose metrics never mix. m, the steps in which every
// state reached from state 0 reaches every such state, is worked by hand for
// each table (a bound where the search would cost too much), and from it the
// limit word length. With hard and soft decisions on noisy frames: the
// fixed-point decoder at its limit decodes as the 32-bit integer decoder, one
// bit below it (or at every word length, for a table that never mixes) it is
// refused naming the parameter; the integer decoder decodes as the
// unquantized decoder on the same values, whose metrics are four times its
// own; and the integer decoder's generated C runs as the simulation.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "RuntimeHarness.h"
#include "callbackbridge/host_services.h"
#include "sim/errors.h"

namespace vrt {
// Named: the test programs are built in batches of sources.
namespace trelliskinds {

constexpr int kCodedBits = 2;

struct Kind {
    const char* name;
    int uncodedBits;
    std::uint32_t states;
    std::function<std::uint32_t(std::uint32_t s, std::uint32_t u)> next;
    std::int64_t m;  // -1: no m
    bool bound;      // m is the page's bound, not m itself
    const char* noM = nullptr;  // why there is none, as the refusal's values say
};

std::uint32_t parity(std::uint32_t v) { return static_cast<std::uint32_t>(__builtin_parity(v)); }

// Two inputs, registers of a and b bits.
std::function<std::uint32_t(std::uint32_t, std::uint32_t)> twoRegisters(int a, int b) {
    return [a, b](std::uint32_t s, std::uint32_t u) {
        const std::uint32_t low = ((u & 1u) << (b - 1)) | ((s & ((1u << b) - 1)) >> 1);
        const std::uint32_t high = ((u >> 1) << (a - 1)) | ((s >> b) >> 1);
        return (high << b) | low;
    };
}

std::function<std::uint32_t(std::uint32_t, std::uint32_t)> ring(std::uint32_t r, std::uint32_t step) {
    return [r, step](std::uint32_t s, std::uint32_t u) { return (s + (u == 0 ? 1 : step)) % r; };
}

std::function<std::uint32_t(std::uint32_t, std::uint32_t)> slowest(std::uint32_t r) {
    return [r](std::uint32_t s, std::uint32_t u) { return s + 1 < r ? s + 1 : u; };
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {"shift register K = 3", 1, 4, [](std::uint32_t s, std::uint32_t u) { return (u << 1) | (s >> 1); }, 2, false},
        {"shift register K = 9", 1, 256, [](std::uint32_t s, std::uint32_t u) { return (u << 7) | (s >> 1); }, 8, false},
        // Feedback 23: the register takes u ^ (its taps); K - 1 steps still.
        {"recursive K = 5", 1, 16,
         [](std::uint32_t s, std::uint32_t u) { return ((u ^ parity(s & 0x3u)) << 3) | (s >> 1); }, 4, false},
        {"two inputs, registers of 1 and 3 bits", 2, 16, twoRegisters(1, 3), 3, false},
        {"two inputs, registers of 2 and 5 bits", 2, 128, twoRegisters(2, 5), 5, false},
        // Rings: t steps of 0 or 1 (a loop) reach s + 0 .. s + t, of 1 or 2
        // reach s + t .. s + 2t: every state once that span holds r states.
        {"ring of 66 with loops", 1, 66, ring(66, 0), 65, false},
        {"ring of 200 with loops", 1, 200, ring(200, 0), 199, false},
        {"ring of 12 with shortcuts", 1, 12, ring(12, 2), 11, false},
        // The slowest tables of r states: (r - 1)^2 + 1 steps.
        {"slowest of 9", 1, 9, slowest(9), 65, false},
        {"slowest of 64", 1, 64, slowest(64), 3970, false},
        // Past the search budget: the bound through the cycle of state 0,
        // r + r x (r - 2).
        {"slowest of 256", 1, 256, slowest(256), 65280, true},
        // Only the half of state 0 counts: a K = 3 trellis.
        {"two halves that never meet", 1, 8,
         [](std::uint32_t s, std::uint32_t u) { return (s & 4u) | (u << 1) | ((s & 3u) >> 1); }, 2, false},
        {"ring of 66 without loops", 1, 66, ring(66, 1), -1, false,
         "no m: the 66 states reached from state 0 reach each other only in numbers of steps that are multiples of 66"},
        {"two sides, every branch across", 1, 4, [](std::uint32_t s, std::uint32_t u) { return s < 2 ? 2 + u : u; }, -1,
         false, "no m: the 4 states reached from state 0 reach each other only in numbers of steps that are multiples of 2"},
        {"state 0 into two states that keep to themselves", 1, 3,
         [](std::uint32_t s, std::uint32_t u) { return s == 0 ? 1 + u : s; }, -1, false,
         "no m: not every one of the 3 states reached from state 0 reaches every other"},
    };
    return all;
}

// A table as a dialog literal, S rows by 2^k columns.
std::string literalOf(std::uint32_t states, std::uint32_t inputs, const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& f) {
    std::string text = "[";
    for (std::uint32_t s = 0; s < states; ++s) {
        for (std::uint32_t u = 0; u < inputs; ++u) text += std::to_string(f(s, u)) + (u + 1 < inputs ? " " : "");
        text += s + 1 < states ? "; " : "]";
    }
    return text;
}

struct Trellis {
    TrellisLiterals literals;
    std::vector<std::uint32_t> next, outputs;  // at s x 2^k + u
};

Trellis trellisOf(const Kind& kind) {
    const std::uint32_t inputs = 1u << kind.uncodedBits;
    Trellis t;
    std::mt19937 rng(kind.states * 31 + inputs);
    for (std::uint32_t s = 0; s < kind.states; ++s) {
        for (std::uint32_t u = 0; u < inputs; ++u) {
            t.next.push_back(kind.next(s, u));
            t.outputs.push_back(rng() % (1u << kCodedBits));
        }
    }
    const auto at = [&](const std::vector<std::uint32_t>& v) {
        return [&v, inputs](std::uint32_t s, std::uint32_t u) { return v[s * inputs + u]; };
    };
    t.literals = {static_cast<int>(kind.states), literalOf(kind.states, inputs, at(t.outputs)),
                  literalOf(kind.states, inputs, at(t.next))};
    return t;
}

// Frames of random input symbols coded from state 0 (a frame starts there
// again), sent as +1 / -1 through Gaussian noise and quantized.
std::vector<double> receivedFrames(const Kind& kind, const Trellis& t, int frames, int steps, int bits) {
    std::mt19937 rng(kind.states + 7u * static_cast<unsigned>(bits));
    std::normal_distribution<double> noise(0.0, 0.8);
    std::vector<double> y;
    for (int f = 0; f < frames; ++f) {
        std::uint32_t state = 0;
        for (int i = 0; i < steps; ++i) {
            const std::uint32_t at = state * (1u << kind.uncodedBits) + rng() % (1u << kind.uncodedBits);
            for (int j = kCodedBits - 1; j >= 0; --j) y.push_back(((t.outputs[at] >> j) & 1u ? -1.0 : 1.0) + noise(rng));
            state = t.next[at];
        }
    }
    return bits == 1 ? hardDecisions(y) : softDecisions(y, bits);
}

// The unquantized decoder's twin of b-bit decisions v: 2^b - 1 - 2v. Its
// squared distances to +1 and -1 differ by 4 (2^b - 1 - 2v), four times the
// difference of the decisions' metrics, so its path metrics are four times
// the integer decoder's, ties and all.
std::vector<double> unquantizedTwin(const std::vector<double>& v, int bits) {
    std::vector<double> y(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) y[i] = std::ldexp(1.0, bits) - 1.0 - 2.0 * v[i];
    return y;
}

struct Decision {
    const char* name;
    int type, bits;
};
constexpr Decision kDecisions[] = {{"hard", 2, 1}, {"soft, 3 bits", 3, 3}, {"soft, 8 bits", 3, 8}};

// The smallest w with (m + 1) n (2^b - 1) below 2^(w - 1) - 1; 33 where none.
int limitOf(std::int64_t m, int bits) {
    const std::int64_t spread = (m + 1) * kCodedBits * ((std::int64_t{1} << bits) - 1);
    int w = 1;
    while (w <= 32 && ((std::int64_t{1} << (w - 1)) - 1) <= spread) ++w;
    return w;
}

struct Decoded {
    std::vector<double> output;
    std::string refusal, text, detail;
    std::vector<double> ceiling;  // the integer decoder's "maxVal"
};

constexpr int kFrames = 3, kSteps = 120;

DecoderSetup setupOf(const Kind& kind, const Trellis& t, const Decision& d, int mode, int wordLength) {
    DecoderSetup setup(t.literals, mode == 2 ? kSteps : 30);
    setup.set(0, kind.uncodedBits).set(1, kCodedBits).set(5, d.type).set(6, d.bits).set(8, mode).set(15, wordLength);
    return setup;
}

Decoded decode(const DecoderSetup& setup, const std::vector<double>& received, int dataType) {
    Decoded r;
    auto model = decoderModel(setup, {{received, kSteps * kCodedBits, dataType, {}}});
    try {
        model->run(kFrames);
    } catch (const sim::BlockError& e) {
        r.refusal = e.id();
        r.text = e.text();
        r.detail = e.detail();
        return r;
    }
    r.output = model->block("out").sinkData().re;
    r.ceiling = model->block("dec").dworkValues(6);
    return r;
}

std::string reachText(const Kind& kind) {
    return (kind.bound ? "m is at most " : "m = ") + std::to_string(kind.m) + " steps";
}

TEST(TrellisKinds, EachAcceptedWordLengthDecodesAsTheIntegerDecoderAndItAsTheUnquantizedOne) {
    for (const Kind& kind : kinds()) {
        const Trellis t = trellisOf(kind);
        for (const Decision& d : kDecisions) {
            const std::vector<double> received = receivedFrames(kind, t, kFrames, kSteps, d.bits);
            for (const int mode : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << kind.name << ", " << d.name << ", mode " << mode);
                const Decoded integer = decode(setupOf(kind, t, d, mode, 16), received, 0);
                ASSERT_EQ(integer.refusal, "") << integer.text;
                DecoderSetup unquantized = setupOf(kind, t, d, mode, 16);
                unquantized.set(5, 1);
                EXPECT_EQ(integer.output, decode(unquantized, unquantizedTwin(received, d.bits), 0).output);
                // 32767 while the spread stays below it (a table that never
                // mixes has none): else 2^31 - 1 - n (2^b - 1).
                const std::int64_t branch = kCodedBits * ((std::int64_t{1} << d.bits) - 1);
                const bool low = kind.m >= 0 && (kind.m + 1) * branch < 32767;
                EXPECT_EQ(integer.ceiling, std::vector<double>{low ? 32767.0 : 2147483647.0 - static_cast<double>(branch)});
                if (d.bits == 8) continue;  // uint8: the integer decoder

                const int fixedType = sysobj::host::registerFixptType(false, d.bits, 0);
                if (kind.m < 0) {
                    const Decoded refused = decode(setupOf(kind, t, d, mode, 32), received, fixedType);
                    EXPECT_EQ(refused.refusal, "comm:system:nextStatesSpreadUnbounded");
                    EXPECT_EQ(refused.text.rfind("Parameter 4 (Trellis next states) gives the fixed-point decoder", 0), 0u)
                        << refused.text;
                    EXPECT_NE(refused.detail.find(std::string(": ") + kind.noM), std::string::npos) << refused.detail;
                    continue;
                }
                const int limit = limitOf(kind.m, d.bits);
                ASSERT_LE(limit, 32);
                const Decoded fixed = decode(setupOf(kind, t, d, mode, limit), received, fixedType);
                ASSERT_EQ(fixed.refusal, "") << fixed.text << " " << fixed.detail;
                EXPECT_EQ(fixed.output, integer.output);
                if (limit > 1) {
                    const Decoded below = decode(setupOf(kind, t, d, mode, limit - 1), received, fixedType);
                    EXPECT_EQ(below.refusal, "comm:system:stateMetricWordLenOutOfRange");
                    EXPECT_NE(below.text.find("Parameter 15 (State-metric word length of the fixed-point decoder) must "
                                              "be from " + std::to_string(limit) + " to 32"),
                              std::string::npos)
                        << below.text;
                    EXPECT_NE(below.detail.find(": " + reachText(kind)), std::string::npos) << below.detail;
                    EXPECT_NE(below.detail.find(", a spread of " + std::to_string((kind.m + 1) * kCodedBits *
                                                                                   ((1 << d.bits) - 1))),
                              std::string::npos)
                        << below.detail;
                }
            }
        }
    }
}

// The integer decoder's generated C beside the simulation where the ceiling
// is 32767, where the trellis raises it and where the table never mixes.
TEST(TrellisKinds, TheIntegerDecodersGeneratedCodeRunsAsTheSimulation) {
    for (const char* name : {"shift register K = 9", "ring of 200 with loops", "ring of 66 without loops"}) {
        const Kind& kind = *std::find_if(kinds().begin(), kinds().end(), [&](const Kind& k) { return k.name == std::string(name); });
        const Trellis t = trellisOf(kind);
        const Decision& d = kDecisions[2];
        SCOPED_TRACE(name);
        auto model = decoderModel(setupOf(kind, t, d, 1, 16), {{receivedFrames(kind, t, kFrames, kSteps, d.bits),
                                                                 kSteps * kCodedBits, 3, {}}});  // uint8
        emit::SimParity parity(*model, "dec");
        const emit::Difference diff = parity.run(kFrames);
        EXPECT_FALSE(diff.found) << diff.describe();
    }
}

// A ring of 400 states with loops (m = 399): an advance sends 01, the loop of
// state 0 sends 00, every other loop 11. 150 steps of 01 then 300 of 00 make
// the path that loops at state 0 throughout the best one (150 x 255 against
// at least 250 x 255 for any other), though after the first 150 steps it lies
// 38250 behind, beyond 32767: the spread 400 x 2 x 255 raises the integer
// decoder's ceiling, and it keeps that path as the unquantized decoder does.
TEST(TrellisKinds, TheIntegerDecoderKeepsABestPathThatFellFarBehind) {
    constexpr int kRing = 400, kFirst = 150, kThen = 300;
    TrellisLiterals trellis{kRing, "[", "["};
    for (int s = 0; s < kRing; ++s) {
        const char* end = s + 1 < kRing ? "; " : "]";
        trellis.outputs += std::string("1 ") + (s == 0 ? "0" : "3") + end;
        trellis.nextStates += std::to_string((s + 1) % kRing) + " " + std::to_string(s) + end;
    }
    std::vector<double> v;
    for (int i = 0; i < kFirst + kThen; ++i) {
        v.push_back(0.0);
        v.push_back(i < kFirst ? 255.0 : 0.0);
    }
    const auto decoded = [&](int type, const std::vector<double>& in) {
        DecoderSetup setup(trellis, kFirst + kThen);
        setup.set(5, type).set(6, 8).set(8, 2);
        auto model = decoderModel(setup, {{in, static_cast<int>(in.size()), 0, {}}});
        model->run(1);
        return model->block("out").sinkData().re;
    };
    const std::vector<double> integer = decoded(3, v);
    EXPECT_EQ(integer, decoded(1, unquantizedTwin(v, 8)));
    EXPECT_EQ(integer, std::vector<double>(kFirst + kThen, 1.0));  // the loop, every step
}

// A table without m: state 0 leads into two states that each keep to
// themselves, one sending 00, the other 11. Received values that favour the
// first family for T1 steps and then the second for T2 = T1 + 1 leave the
// second best by one branch metric at the end of the frame: its first
// decoded bit is 1. The page promises the integer decoder keeps every
// candidate for floor((2^31 - 1) / (2 n (2^b - 1))) - 1 steps after a start,
// 32769 for 14-bit decisions at n = 2, the fastest the metrics can part.
TEST(TrellisKinds, WithoutMTheIntegerDecoderKeepsEveryCandidateForThePagesNumberOfSteps) {
    constexpr int kBits = 14;
    const TrellisLiterals trellis{3, "[0 3; 0 0; 3 3]", "[1 2; 1 1; 2 2]"};
    const double surest1 = std::ldexp(1.0, kBits) - 1.0;
    const auto firstBit = [&](int t1, int t2, int type) {
        // 00 sent, then 11; the unquantized values are the decisions' twins.
        const double first = type == 1 ? surest1 : 0.0, second = type == 1 ? -surest1 : surest1;
        std::vector<double> v(static_cast<std::size_t>(2 * (t1 + t2)), second);
        std::fill(v.begin(), v.begin() + 2 * t1, first);
        DecoderSetup setup(trellis, t1 + t2);  // one traceback over the frame, from its best state
        setup.set(5, type).set(6, kBits).set(8, 2);
        auto model = decoderModel(setup, {{v, static_cast<int>(v.size()), 0, {}}});
        model->run(1);
        return model->block("out").sinkData().re.at(0);
    };
    const int horizon = static_cast<int>(2147483647 / (2 * 2 * 16383)) - 1;
    ASSERT_EQ(horizon, 32769);
    EXPECT_EQ(firstBit(horizon / 2, horizon - horizon / 2, 3), 1.0);
    EXPECT_EQ(firstBit(horizon / 2, horizon - horizon / 2, 1), 1.0);
}

}  // namespace trelliskinds
}  // namespace vrt
