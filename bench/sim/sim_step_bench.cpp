// The simulator's overhead per block and step. A model of a source, a
// one-parameter gain (fxscale) and optionally a sink, one sample per step,
// against a plain loop doing the same work (read a sample, multiply, keep
// the result). The overhead per block and step is
// (model time - plain-loop time) / blocks; the goal is at most 20 ns.
//
// Chain: a source into a chain of gains, a model whose steps are the
// simulator's own work (each gain's call is a multiply), timed per block and
// step: the cost of what the host does around every block's call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "libyx/yx.h"
#include "sim/model.h"

namespace {

constexpr std::int64_t kSteps = 20000;

std::vector<double> ramp() {
    std::vector<double> v(1000);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i);
    return v;
}

enum class Sink { none, keeping, counting };

// Source -> gain [-> sink], ready to step.
std::unique_ptr<sim::Model> makeModel(Sink sink) {
    auto m = std::make_unique<sim::Model>("bench");
    sim::SourceSpec s;
    s.re = ramp();
    s.cyclic = true;
    m->addSource("src", s);
    std::vector<sim::ArrayPtr> p;
    p.emplace_back(yxCreateDoubleScalar(3.0));
    m->addBlock("gain", "fxscale", std::move(p));
    m->connect("src", 0, "gain", 0);
    if (sink != Sink::none) {
        sim::SinkSpec k;
        k.keep = sink == Sink::keeping;
        m->addSink("out", k);
        m->connect("gain", 0, "out", 0);
    }
    m->initialize();
    return m;
}

// Source -> n gains in a chain, ready to step.
std::unique_ptr<sim::Model> makeChain(std::int64_t gains) {
    auto m = std::make_unique<sim::Model>("chain");
    sim::SourceSpec s;
    s.re = ramp();
    s.cyclic = true;
    m->addSource("src", s);
    std::string from = "src";
    for (std::int64_t k = 0; k < gains; ++k) {
        std::vector<sim::ArrayPtr> p;
        p.emplace_back(yxCreateDoubleScalar(1.0));
        std::string name = "gain" + std::to_string(k);
        m->addBlock(name, "fxscale", std::move(p));
        m->connect(from, 0, name, 0);
        from = std::move(name);
    }
    m->initialize();
    return m;
}

// The same work without the simulator: a cyclic source, a gain, a result
// kept per step (in a vector reserved for the run, as a keeping sink does).
__attribute__((noinline)) double plainLoop(const std::vector<double>& src, std::int64_t steps) {
    const double g = 3.0;
    std::size_t pos = 0;
    std::vector<double> kept;
    kept.reserve(static_cast<std::size_t>(steps));
    for (std::int64_t n = 0; n < steps; ++n) {
        const double y = g * src[pos];
        pos = pos + 1 == src.size() ? 0 : pos + 1;
        kept.push_back(y);
    }
    return kept.back();
}

void PlainLoop(benchmark::State& state) {
    const std::vector<double> src = ramp();
    for (auto _ : state) benchmark::DoNotOptimize(plainLoop(src, kSteps));
    state.SetItemsProcessed(state.iterations() * kSteps);
}

// Times `steps` steps of each model `make` gives; making and destroying it
// are not timed.
template <class Make>
void timeSteps(benchmark::State& state, Make make, std::int64_t steps) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = make();
        state.ResumeTiming();
        m->run(steps);
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}

void Model(benchmark::State& state) {
    const auto sink = static_cast<Sink>(state.range(0));
    timeSteps(state, [sink] { return makeModel(sink); }, kSteps);
    state.SetItemsProcessed(state.iterations() * kSteps);
}

constexpr std::int64_t kChainSteps = 2000;

void Chain(benchmark::State& state) {
    const std::int64_t gains = state.range(0);
    timeSteps(state, [gains] { return makeChain(gains); }, kChainSteps);
    state.counters["per block-step"] =
        benchmark::Counter(static_cast<double>(kChainSteps * (gains + 1)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(PlainLoop);
BENCHMARK(Model)->Arg(0)->ArgName("noSink");
BENCHMARK(Model)->Arg(1)->ArgName("keepingSink");
BENCHMARK(Model)->Arg(2)->ArgName("countingSink");
BENCHMARK(Chain)->Arg(100)->ArgName("gains");

// Interleaved trials, each one's fastest kept: the plain loop and each model
// measured in the same run, so other load on the machine cancels out.
void printOverhead() {
    using Clock = std::chrono::steady_clock;
    const std::vector<double> src = ramp();
    double bestPlain = 1e30;
    double best[3] = {1e30, 1e30, 1e30};
    double bestChain = 1e30;
    constexpr std::int64_t kGains = 100;
    for (int trial = 0; trial < 40; ++trial) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(plainLoop(src, kSteps));
        bestPlain = std::min(bestPlain, std::chrono::duration<double>(Clock::now() - t0).count());
        for (int k = 0; k < 3; ++k) {
            auto m = makeModel(static_cast<Sink>(k));
            auto t1 = Clock::now();
            m->run(kSteps);
            best[k] = std::min(best[k], std::chrono::duration<double>(Clock::now() - t1).count());
        }
        auto chain = makeChain(kGains);
        auto t2 = Clock::now();
        chain->run(kChainSteps);
        bestChain = std::min(bestChain, std::chrono::duration<double>(Clock::now() - t2).count());
    }
    const double plain = bestPlain / kSteps * 1e9;
    std::printf("plain loop: %.2f ns a step\n", plain);
    const char* names[3] = {"source, gain", "source, gain, keeping sink", "source, gain, counting sink"};
    const int blocks[3] = {2, 3, 3};
    for (int k = 0; k < 3; ++k) {
        const double t = best[k] / kSteps * 1e9;
        std::printf("%-28s %7.2f ns a step, ratio to the plain loop %5.1f, overhead %.2f ns per block and step (goal: 20)\n",
                    names[k], t, t / plain, (t - plain) / blocks[k]);
    }
    std::printf("source, %lld gains in a chain %7.2f ns per block and step\n", static_cast<long long>(kGains),
                bestChain / kChainSteps / (kGains + 1) * 1e9);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    printOverhead();
    benchmark::Shutdown();
    return 0;
}
