// OQPSK baseband built from its definition decodes back to its symbols,
// one symbol late, for every phase case, in bits and integers, in frames of
// several lengths; the multirate block gives the single-rate stream.
#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

#include "oqpsk_demod_harness.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kSymbols = 60;

std::vector<OqpskSymbol> randomSymbols(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::vector<OqpskSymbol> s;
    for (int i = 0; i < count; ++i) {
        s.push_back({(rng() & 1u) ? 1 : -1, (rng() & 2u) ? 1 : -1});
    }
    return s;
}

// The stream from symbol 1 on (symbol 0 is decided from zeroed held samples).
std::vector<double> fromSecondSymbol(const std::vector<double>& out, int perSymbol) {
    return std::vector<double>(out.begin() + perSymbol, out.end());
}

std::vector<double> allButLast(const std::vector<double>& v, int perSymbol) {
    return std::vector<double>(v.begin(), v.end() - perSymbol);
}

struct Phase {
    double phi;
    int phaseCase;
};

class TextbookSignal : public ::testing::TestWithParam<Phase> {};

TEST_P(TextbookSignal, DecodesTheSymbolsOneSymbolLate) {
    const Phase phase = GetParam();
    const std::vector<OqpskSymbol> symbols = randomSymbols(7u + static_cast<unsigned>(phase.phaseCase), kSymbols);
    const auto x = oqpskBaseband(symbols, phase.phi);
    for (int frame : {2, 6, 40, 2 * kSymbols}) {
        SCOPED_TRACE(frame);
        const int steps = 2 * kSymbols / frame;
        const OqpskRun bits = runOqpskModel(OqpskParams().set(1, exactLiteral(phase.phi)), x, frame, true, steps);
        ASSERT_EQ(bits.error, "");
        EXPECT_EQ(fromSecondSymbol(bits.out, 2), allButLast(symbolBits(symbols), 2));
        const OqpskRun ints =
            runOqpskModel(OqpskParams().set(0, "2").set(1, exactLiteral(phase.phi)), x, frame, true, steps);
        ASSERT_EQ(ints.error, "");
        EXPECT_EQ(fromSecondSymbol(ints.out, 1), allButLast(symbolIntegers(symbols), 1));
    }
}

INSTANTIATE_TEST_SUITE_P(PhaseCases, TextbookSignal,
                         ::testing::Values(Phase{0.0, 0}, Phase{kPi / 2, 1}, Phase{kPi, 2}, Phase{3 * kPi / 2, 3},
                                           Phase{-kPi / 2, 3}, Phase{2 * kPi + 1e-9, 0}, Phase{0.1, 4},
                                           Phase{-2.0, 4}));

// Multirate (rate options 2, one sample-based sample per hit) against
// single-rate on the same samples.
class MultirateAgreement : public ::testing::TestWithParam<int> {};

TEST_P(MultirateAgreement, SingleTaskingGivesTheSingleRateStream) {
    const int outputForm = GetParam();
    const auto symbols = randomSymbols(99u, 20);
    const auto x = oqpskBaseband(symbols, 0.7);
    const OqpskParams single = OqpskParams().set(0, std::to_string(outputForm)).set(1, "0.7");
    const OqpskRun frame = runOqpskModel(single, x, 40, true, 1);
    ASSERT_EQ(frame.error, "");
    const OqpskRun multi = runOqpskModel(OqpskParams(single).set(2, "2"), x, 1, false, 40, 0, 1);
    ASSERT_EQ(multi.error, "");
    EXPECT_EQ(multi.out, frame.out);
}

TEST_P(MultirateAgreement, MultitaskingDropsTheFirstSample) {
    const int outputForm = GetParam();
    const auto symbols = randomSymbols(5u, 20);
    auto x = oqpskBaseband(symbols, 0.0);
    const OqpskParams params = OqpskParams().set(0, std::to_string(outputForm));
    const OqpskRun multi = runOqpskModel(OqpskParams(params).set(2, "2"), x, 1, false, 40, 0, 2);
    ASSERT_EQ(multi.error, "");
    // The single-rate block fed the samples from the second on.
    std::vector<std::complex<double>> shifted(x.begin() + 1, x.end());
    shifted.push_back(0.0);
    const OqpskRun frame = runOqpskModel(params, shifted, 40, true, 1);
    ASSERT_EQ(frame.error, "");
    // The output hit of the dropped first step writes nothing (the zeroed
    // output); each later hit carries the decision of the odd input hit
    // before it.
    const std::size_t k = outputForm == 1 ? 2 : 1;
    ASSERT_EQ(multi.out.size(), frame.out.size());
    EXPECT_EQ(std::vector<double>(multi.out.begin(), multi.out.begin() + static_cast<long>(k)),
              std::vector<double>(k, 0.0));
    EXPECT_EQ(std::vector<double>(multi.out.begin() + static_cast<long>(k), multi.out.end()),
              std::vector<double>(frame.out.begin(), frame.out.end() - static_cast<long>(k)));
}

INSTANTIATE_TEST_SUITE_P(OutputForms, MultirateAgreement, ::testing::Values(1, 2));

}  // namespace
