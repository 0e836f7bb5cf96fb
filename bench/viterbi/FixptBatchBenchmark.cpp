// The fixed-point decoder's raw branch metrics and decided-symbol writes:
// step by step against a run of steps in one call (batches of 64), on a
// frame of 2048 steps of K = 7 rate 1/2 (and rate 1/3) soft 3-bit decisions
// on ufix3 input with the block's formats. Rates in million steps a second;
// the ratios batched / per step are measured in this run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "fixpt/RawBranchMetrics.h"
#include "fixpt/RawSymbols.h"
#include "numformat/Storage.h"
#include "IntegerAttributes.h"
#include "rate_table.h"
#include "velnumeric/FixptFactory.h"

namespace {

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

// Must stay a multiple of kBatch: the batched loops have no shorter last batch, so 2048 / 64 gives
// exactly 32 full calls, the last starting at step 1984. With a remainder the last call would run
// past the end of the frame's buffers.
constexpr int kSteps = 2048;
constexpr int kBatch = 64;

// The values of the branch metrics over a frame of noisy 3-bit decisions.
struct Branch {
    // The Fixpt objects below are built over these two buffers by raw pointer, so neither may be
    // resized later. Declared first, they are destroyed last, after the objects that point into
    // them.
    std::vector<std::uint8_t> source, bm;
    std::unique_ptr<Fixpt> input, stepInput, difference, maxInput, bMetric;
    // Built from the Fixpt objects above, so it is declared after them and destroyed before them.
    std::unique_ptr<vitdecfixpt::RawBranchMetrics> raw;
    explicit Branch(int n) : source(static_cast<std::size_t>(kSteps) * n), bm(std::size_t{1} << n) {
        std::mt19937 rng(11);
        std::normal_distribution<double> noise(0.0, 1.5);
        for (std::uint8_t& v : source) {
            // A level of 5.5 or 1.5 plus noise is limited to 0..7 before the cast, which then
            // drops the fraction: 4.9 becomes 4, 7.6 becomes 7 and -0.5 becomes 0. Casting a
            // negative double to an unsigned type without the limit would be undefined.
            const double y = ((rng() & 1u) != 0 ? 5.5 : 1.5) + noise(rng);
            v = static_cast<std::uint8_t>(y < 0.0 ? 0.0 : y > 7.0 ? 7.0 : y);
        }
        input.reset(FixptFactory::createFixpt(integerHandle("Input", 3, false, FXP_OVERFLOW_SATURATE),
                                              static_cast<const void*>(source.data()), kSteps * n));
        const auto tmp = integerHandle("tmpInput", 3, false, FXP_OVERFLOW_WRAP);
        stepInput.reset(FixptFactory::createFixpt(tmp, n, 0));
        difference.reset(FixptFactory::createFixpt(tmp, 1, 0));
        maxInput.reset(FixptFactory::createFixpt(tmp, 1, 7));
        // The width leaves room for a sum of n 3-bit values: for n = 2, 4 bits hold 2 * 7 = 14,
        // and for n = 3, 5 bits hold 21. There is one metric for each n-bit symbol, so 4 or 8 in
        // all.
        bMetric.reset(FixptFactory::createFixpt(integerHandle("Branch metrics", 3 + n - 1, false, FXP_OVERFLOW_SATURATE),
                                                static_cast<void*>(bm.data()), 1 << n));
        raw = std::make_unique<vitdecfixpt::RawBranchMetrics>(*input, stepInput.get(), difference.get(), *maxInput,
                                                              bMetric.get(), n);
    }
};

// kIsRate divides the total by the elapsed time: 1000 frames in 0.01 s are 2.048 million steps,
// shown as 204.8. The counter's name must equal the one main gives the reporter, which skips runs
// without it.
void setRate(benchmark::State& state) {
    state.counters["Msteps/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6,
                                                    benchmark::Counter::kIsRate);
}

template <int N>
void branchPerStep(benchmark::State& state) {
    Branch b(N);
    std::int64_t sink = 0;
    for (auto _ : state) {
        for (int t = 0; t < kSteps; ++t) {
            b.raw->step<N>(std::int64_t{t} * N, static_cast<const unsigned char*>(nullptr), vitdecfixpt::CountEvery{});
            // Reads one metric and both extremes of each step, the same three values as
            // branchBatched, so that the two loops differ only in how the metrics are made.
            sink += b.raw->values()[1] + b.raw->smallest() + b.raw->largest();
        }
        benchmark::DoNotOptimize(sink);
    }
    setRate(state);
}

template <int N>
void branchBatched(benchmark::State& state, bool vector) {
    Branch b(N);
    b.raw->useVectorKernel(vector);
    // Step i of a batch has its 1 << N metrics from index i << N on; with N = 3, step 2 starts at
    // 16 and the sum below reads index 17.
    std::vector<std::int16_t> branch(static_cast<std::size_t>(kBatch << N) + 16), lo(kBatch), hi(kBatch);
    std::int64_t sink = 0;
    for (auto _ : state) {
        for (int t = 0; t < kSteps; t += kBatch) {
            b.raw->steps<N>(std::int64_t{t} * N, kBatch, static_cast<const unsigned char*>(nullptr),
                            vitdecfixpt::CountEvery{}, branch.data(), lo.data(), hi.data());
            // Each call fills the same three arrays from the start, so a batch is read before the
            // next one replaces it.
            for (int i = 0; i < kBatch; ++i) {
                sink += branch[static_cast<std::size_t>((i << N) + 1)] + lo[static_cast<std::size_t>(i)] +
                        hi[static_cast<std::size_t>(i)];
            }
        }
        benchmark::DoNotOptimize(sink);
    }
    setRate(state);
}

// The decided bits of a frame into a uint8 output.
struct Symbols {
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kSteps);
    std::vector<std::uint32_t> decided = std::vector<std::uint32_t>(kSteps);
    std::unique_ptr<Fixpt> bits, output;
    std::unique_ptr<vitdecfixpt::RawSymbols> raw;
    Symbols() {
        std::mt19937 rng(5);
        // One decided bit per word, in the lowest place.
        for (std::uint32_t& u : decided) u = rng() & 1u;
        const auto handle = integerHandle("Output", 8, false, FXP_OVERFLOW_SATURATE);
        bits.reset(FixptFactory::createFixpt(handle, 1, 0));
        output.reset(FixptFactory::createFixpt(handle, static_cast<void*>(out.data()), kSteps));
        raw = std::make_unique<vitdecfixpt::RawSymbols>(bits.get(), output.get(), 1);
    }
};

void symbolsPerRow(benchmark::State& state) {
    Symbols s;
    for (auto _ : state) {
        for (int t = 0; t < kSteps; ++t) {
            s.raw->write(s.decided[static_cast<std::size_t>(t)], t);
        }
        benchmark::DoNotOptimize(s.out.data());
    }
    setRate(state);
}

void symbolsBatched(benchmark::State& state) {
    Symbols s;
    for (auto _ : state) {
        for (int t = 0; t < kSteps; t += kBatch) {
            // The same t offsets the source and the first output row, so row t receives
            // decided[t], as in symbolsPerRow.
            s.raw->writeRows(s.decided.data() + t, kBatch, t);
        }
        benchmark::DoNotOptimize(s.out.data());
    }
    setRate(state);
}

// Plain functions around the templates give each case a name of its own, the key under which main
// looks up its rate.
void branchPerStepRate2(benchmark::State& state) { branchPerStep<2>(state); }
void branchBatchedRate2(benchmark::State& state) { branchBatched<2>(state, true); }
void branchBatchedPlainRate2(benchmark::State& state) { branchBatched<2>(state, false); }
void branchPerStepRate3(benchmark::State& state) { branchPerStep<3>(state); }
void branchBatchedRate3(benchmark::State& state) { branchBatched<3>(state, true); }
void branchBatchedPlainRate3(benchmark::State& state) { branchBatched<3>(state, false); }

// Registered without arguments: the reporter would append them to the key, and main's lookups by
// bare name would then find nothing.
BENCHMARK(branchPerStepRate2);
BENCHMARK(branchBatchedRate2);
BENCHMARK(branchBatchedPlainRate2);
BENCHMARK(branchPerStepRate3);
BENCHMARK(branchBatchedRate3);
BENCHMARK(branchBatchedPlainRate3);
BENCHMARK(symbolsPerRow);
BENCHMARK(symbolsBatched);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchtable::RateReporter reporter("Msteps/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates("fixed-point raw writes");
    // A quotient of rates, so above 1 means batching is faster: 300 against 200 Msteps/s prints
    // 1.50. The goal is only printed beside it and does not change the exit code; a row is left
    // out when a filter kept either benchmark from running.
    reporter.printRatio("branch metrics rate 1/2: batched / per step", "branchBatchedRate2", "branchPerStepRate2",
                        1.0);
    reporter.printRatio("  without the vector kernel", "branchBatchedPlainRate2", "branchPerStepRate2", 1.0);
    reporter.printRatio("branch metrics rate 1/3: batched / per step", "branchBatchedRate3", "branchPerStepRate3",
                        1.0);
    reporter.printRatio("  without the vector kernel", "branchBatchedPlainRate3", "branchPerStepRate3", 1.0);
    reporter.printRatio("decided symbols: batched / per row", "symbolsBatched", "symbolsPerRow", 1.0);
    benchmark::Shutdown();
    return 0;
}
