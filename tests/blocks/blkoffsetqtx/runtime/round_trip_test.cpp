// Modulator into the OQPSK demodulator: random symbols, as bit pairs and as
// integers, at several offsets, come back one symbol late, single-rate over
// several frames and multirate in single-tasking runs. In a multitasking
// run the modulator's stream is one sample late (its output section runs
// before its input section when both hit) and the demodulator's first input
// hit only aligns, which takes exactly that sample out; the demodulator's
// first output hit then comes before its first decision, so the symbols
// come back two symbols late.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "oqpsk_mod_harness.h"

namespace {

constexpr int kSymbols = 24;

std::vector<int> randomSymbols(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<int> s(kSymbols);
    for (int& v : s) v = static_cast<int>(rng() % 4u);
    return s;
}

std::vector<double> asInput(const std::vector<int>& symbols, bool bits) {
    std::vector<double> v;
    for (int s : symbols) {
        if (bits) {
            v.push_back(s >> 1);
            v.push_back(s & 1);
        } else {
            v.push_back(s);
        }
    }
    return v;
}

struct Mode {
    std::string name;
    bool multirate;
    int solverMode;
    int symbolsLate;
};

class RoundTrip : public ::testing::TestWithParam<Mode> {};

TEST_P(RoundTrip, DemodulatorReturnsTheSymbolsOneSymbolLate) {
    const Mode mode = GetParam();
    unsigned seed = 11u;
    for (bool bits : {true, false}) {
        for (const char* offset : {"0", "1.5707963267948966", "0.3", "-2.0"}) {
            SCOPED_TRACE(std::string(bits ? "bits" : "integers") + " offset " + offset);
            const std::vector<int> symbols = randomSymbols(seed++);
            const std::vector<double> input = asInput(symbols, bits);
            const int perSymbol = bits ? 2 : 1;
            const char* form = bits ? "1" : "2";
            const char* rate = mode.multirate ? "2" : "1";
            OqpskModRunSpec setup;
            setup.input = input;
            setup.solverMode = mode.solverMode;
            setup.demod = OqpskParams().set(0, form).set(1, offset).set(2, rate);
            int steps = 0;
            if (mode.multirate) {
                setup.frameSize = perSymbol;
                setup.frameBased = false;
                steps = 2 * kSymbols;  // base step: the modulator's output period
            } else {
                setup.frameSize = 8 * perSymbol;  // several frames
                steps = kSymbols / 8;
            }
            const OqpskModRunResult run =
                runOqpskMod(OqpskModParams().set(0, form).set(1, offset).set(2, rate), setup, steps);
            ASSERT_EQ(run.error, "");
            ASSERT_EQ(run.values.size(), input.size());
            // The first symbols written are decided on the zeroed state.
            const long lag = static_cast<long>(mode.symbolsLate * perSymbol);
            const std::vector<double> late(run.values.begin() + lag, run.values.end());
            const std::vector<double> sent(input.begin(), input.end() - lag);
            EXPECT_EQ(late, sent);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip,
                         ::testing::Values(Mode{"singleRate", false, 0, 1}, Mode{"multirateSingleTasking", true, 1, 1},
                                           Mode{"multirateMultitasking", true, 2, 2}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return info.param.name; });

}  // namespace
