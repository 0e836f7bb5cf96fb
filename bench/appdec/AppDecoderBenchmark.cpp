// Decoded bits per second of the APP decoder's frame kernel on terminated
// frames of 1024 bits of the 4-state recursive systematic code (feedback 7,
// parity 5), true APP and max, double, beside IT++'s log-MAP and
// max-log-MAP decoders of the same code. The closing table gives the ratios
// of this run; no speed target is set for this block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "appdec/AppKernels.h"
#include "rate_table.h"

#ifdef CORVAN_HAVE_ITPP
#include <itpp/comm/rec_syst_conv_code.h>
#endif

namespace {

constexpr int kSymbols = 1026;  // 1024 bits and two tail steps

// The recursive systematic code: register (r1, r2), feedback a = u ^ r1 ^ r2,
// outputs (u, a ^ r2), next state (a, r1) with r1 in the high bit.
struct Rsc {
    std::vector<std::uint32_t> outputs, nextStates;
    Rsc() {
        outputs.resize(8);
        nextStates.resize(8);
        for (std::uint32_t u = 0; u < 2; ++u)
            for (std::uint32_t s = 0; s < 4; ++s) {
                const std::uint32_t r1 = s >> 1, r2 = s & 1u, a = u ^ r1 ^ r2;
                outputs[u * 4 + s] = (u << 1) | (a ^ r2);
                nextStates[u * 4 + s] = (a << 1) | r1;
            }
    }
};

std::vector<double> noisy(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> d(0.0, 1.5);
    std::vector<double> v(count);
    for (double& x : v) x = d(rng);
    return v;
}

void kernel(benchmark::State& state, int algorithm) {
    static const Rsc code;
    const std::vector<double> uIn(kSymbols, 0.0), cIn = noisy(2 * kSymbols, 1);
    std::vector<double> uOut(kSymbols), cOut(2 * kSymbols), beta(4 * kSymbols), alpha(8), branch(8);
    std::int8_t flag = 0;
    const double intMax = 600, floor = -740, intMaxExp = std::exp(600.0), floorExp = std::exp(-740.0);
    AppDecoderRecord r{};
    r.branchMetrics = branch.data();
    r.beta = beta.data();
    r.alpha = alpha.data();
    r.uIn = uIn.data();
    r.cIn = cIn.data();
    r.uWidth = kSymbols;
    r.cWidth = 2 * kSymbols;
    r.k = 1;
    r.n = 2;
    r.numSymbols = kSymbols;
    r.currAlphaFlag = &flag;
    r.termination = 2;
    r.algorithm = algorithm;
    r.intMax = &intMax;
    r.floor = &floor;
    r.intMaxExp = &intMaxExp;
    r.floorExp = &floorExp;
    r.uOut = uOut.data();
    r.cOut = cOut.data();
    AppTrellisView v;
    v.k = 1;
    v.n = 2;
    v.numStates = 4;
    v.numInputs = 2;
    v.numBranches = 8;
    v.nextStates = code.nextStates.data();
    v.outputs = code.outputs.data();
    for (auto _ : state) {
        decodeAppFrame<double>(v, r, nullptr, nullptr);
        benchmark::DoNotOptimize(uOut.data());
    }
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSymbols / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void kernelTrueApp(benchmark::State& state) { kernel(state, 1); }
void kernelMax(benchmark::State& state) { kernel(state, 3); }
BENCHMARK(kernelTrueApp);
BENCHMARK(kernelMax);

#ifdef CORVAN_HAVE_ITPP
void itpp(benchmark::State& state, const char* metric) {
    itpp::Rec_Syst_Conv_Code rsc;
    rsc.set_generator_polynomials(itpp::ivec("7 5"), 3);
    rsc.set_scaling_factor(1.0);
    const std::vector<double> c = noisy(2 * kSymbols, 1);
    itpp::vec sys(kSymbols), apriori(kSymbols), extrinsic;
    itpp::mat par(kSymbols, 1);
    for (int i = 0; i < kSymbols; ++i) {
        sys(i) = c[static_cast<std::size_t>(2 * i)];
        par(i, 0) = c[static_cast<std::size_t>(2 * i + 1)];
        apriori(i) = 0.0;
    }
    for (auto _ : state) {
        rsc.log_decode(sys, par, apriori, extrinsic, true, metric);
        benchmark::DoNotOptimize(extrinsic._data());
    }
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSymbols / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void itppLogMap(benchmark::State& state) { itpp(state, "LOGMAP"); }
void itppLogMax(benchmark::State& state) { itpp(state, "LOGMAX"); }
BENCHMARK(itppLogMap);
BENCHMARK(itppLogMax);
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchtable::RateReporter reporter("Mbit/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates("decoder");
    reporter.printRatio("true APP kernel / IT++ log-MAP", "kernelTrueApp", "itppLogMap", 0.0);
    reporter.printRatio("max kernel / IT++ max-log-MAP", "kernelMax", "itppLogMax", 0.0);
    benchmark::Shutdown();
    return 0;
}
