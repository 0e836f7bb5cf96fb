// With a 16-bit state metric the fixed-point decoder never saturates (its
// ceiling is 32767, as for the 32-bit integer decoder, and the largest sum
// stays below 2^16), so on the same integer soft decisions it must match
// the built-in decoder bit for bit: output, path metrics, traceback tables
// and slot, in every mode, with puncturing and with erasures, with resets
// and with frames of exactly D trellis steps.
#include <gtest/gtest.h>

#include <random>

#include "FixptDecoderHarness.h"

namespace vfx {
namespace {

using vrt::DecoderSetup;
using vrt::InputSignal;

struct Case {
    const char* name;
    int decisions;   // 2 hard, 3 soft
    int mode;        // 1 continuous, 2 truncated, 3 terminated
    bool punctured;  // pattern [1; 1; 0; 1]
    int erasureType; // -1 none, 0 double, 8 boolean
    int depth = 6;
    bool resetPort = false;  // a reset at every other frame
};

const Case kCases[] = {
    {"soft continuous", 3, 1, false, -1},
    {"soft truncated", 3, 2, false, -1},
    {"soft terminated", 3, 3, false, -1},
    {"hard continuous", 2, 1, false, -1},
    {"hard terminated", 2, 3, false, -1},
    {"soft continuous punctured", 3, 1, true, -1},
    {"soft truncated punctured", 3, 2, true, -1},
    {"soft continuous double erasures", 3, 1, false, 0},
    {"soft terminated boolean erasures", 3, 3, false, 8},
    {"soft continuous punctured double erasures", 3, 1, true, 0},
    {"soft truncated punctured boolean erasures", 3, 2, true, 8},
    {"hard continuous punctured boolean erasures", 2, 1, true, 8},
    {"soft truncated frame of D steps", 3, 2, false, -1, 24},
    {"soft terminated punctured frame of D steps", 3, 3, true, -1, 24},
    {"soft continuous reset", 3, 1, false, -1, 6, true},
    {"soft continuous punctured double erasures reset", 3, 1, true, 0, 6, true},
};

TEST(FixptDecoder, SixteenBitMetricsMatchTheIntegerDecoderBitForBit) {
    const vrt::TrellisLiterals trellis = vrt::trellisFromHost("5", "[23 35]");
    constexpr int kSteps = 4;
    std::mt19937 rng(8);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const int bits = c.decisions == 3 ? 3 : 1;
        const int frame = c.punctured ? 36 : 48;  // 24 trellis steps either way
        DecoderSetup setup(trellis, c.depth);
        setup.set(5, c.decisions).set(6, bits).set(8, c.mode).set(11, 1).set(15, 16);
        if (c.punctured) setup.set(12, 1).set(13, "[1; 1; 0; 1]");
        if (c.erasureType >= 0) setup.set(14, 1);
        if (c.resetPort) setup.set(9, 1);

        std::uniform_int_distribution<int> value(0, (1 << bits) - 1);
        std::bernoulli_distribution erased(0.2);
        std::vector<double> received(static_cast<std::size_t>(frame * kSteps));
        std::vector<double> erasures(received.size());
        for (double& v : received) v = value(rng);
        for (double& e : erasures) e = erased(rng) ? 1.0 : 0.0;

        auto inputs = [&](int codedType) {
            std::vector<InputSignal> in{{received, frame, codedType, {}}};
            if (c.erasureType >= 0) in.push_back({erasures, frame, c.erasureType, {}});
            if (c.resetPort) in.push_back({{0, 1, 0, 1}, 1, 0, {}});
            return in;
        };
        const DecoderRun fixed = runAndCollect(setup, inputs(ufixType(bits)), kSteps);
        const DecoderRun integer = runAndCollect(setup, inputs(0), kSteps);
        ASSERT_EQ(fixed.output.size(), static_cast<std::size_t>(24 * kSteps));
        EXPECT_EQ(fixed.output, integer.output);
        EXPECT_EQ(fixed.stateMetric, integer.stateMetric);
        EXPECT_EQ(fixed.tbState, integer.tbState);
        EXPECT_EQ(fixed.tbInput, integer.tbInput);
        EXPECT_EQ(fixed.tbPtr, integer.tbPtr);
        // Only the fixed-point decoder logs, and nothing saturated or wrapped.
        EXPECT_TRUE(integer.logs.empty());
        ASSERT_FALSE(fixed.logsOf("State metrics").empty());
        for (const LoggedRecord& r : fixed.logs) {
            EXPECT_EQ(r.record.counters[0], 0u) << r.label;
            EXPECT_EQ(r.record.counters[1], 0u) << r.label;
        }
    }
}

TEST(FixptDecoder, VariableSizeFramesMatchTheIntegerDecoder) {
    const vrt::TrellisLiterals trellis = vrt::trellisFromHost("3", "[7 5]");
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> value(0, 7);
    std::vector<double> received(40 * 6);
    for (double& v : received) v = value(rng);
    for (bool punctured : {false, true}) {
        SCOPED_TRACE(punctured);
        DecoderSetup setup(trellis, 4);
        setup.set(5, 3).set(6, 3).set(8, 2);
        std::vector<int> sizes = {40, 12, 24};
        int maximum = 40;
        if (punctured) {
            setup.set(12, 1).set(13, "[1; 1; 0; 1]");
            sizes = {30, 12, 18};  // multiples of the three kept positions
            maximum = 30;
        }
        const DecoderRun fixed = runAndCollect(setup, {{received, maximum, ufixType(3), sizes}}, 6);
        const DecoderRun integer = runAndCollect(setup, {{received, maximum, 0, sizes}}, 6);
        EXPECT_FALSE(fixed.output.empty());
        EXPECT_EQ(fixed.output, integer.output);
        EXPECT_EQ(fixed.stateMetric, integer.stateMetric);
    }
}

}  // namespace
}  // namespace vfx
