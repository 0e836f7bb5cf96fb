// The simulator's setup, before step 0, against the number of blocks: a
// source at period 2 through a chain of n interleavers (blkperm, one
// element) into a sink, beside a source at period 1 into a sink of its own.
// The chain's blocks are named against the signal (the first after the
// source has the last name) and its connections listed against it, the
// order that once made setup grow as n^2.5. Building (adding the blocks and
// connecting them) and the stages up to step 0 (registration, propagation
// of attributes and sample times, work widths, allocation, start, initial
// conditions) are timed apart; each prints its time per block, which stays
// flat where setup grows as n. The heap is trimmed between runs, so that
// each starts on a heap as a new process's.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "libyx/yx.h"
#include "sim/model.h"

namespace {

std::string chainName(std::int64_t k, std::int64_t n) {
    std::string digits = std::to_string(n - 1 - k);
    return "b" + std::string(6 - digits.size(), '0') + digits;
}

std::unique_ptr<sim::Model> chain(std::int64_t n) {
    auto m = std::make_unique<sim::Model>("setup");
    sim::SourceSpec slow;
    slow.re = {1, 2, 3};
    slow.period = 2.0;
    m->addSource("src", slow);
    sim::SourceSpec fast;
    fast.re = {1, 2, 3, 4, 5};
    m->addSource("fast", fast);
    m->addSink("end");
    m->addSink("fastEnd");
    for (std::int64_t k = 0; k < n; ++k) {
        std::vector<sim::ArrayPtr> p;
        p.emplace_back(yxCreateDoubleScalar(1.0));
        p.emplace_back(yxCreateDoubleScalar(1.0));
        m->addBlock(chainName(k, n), "blkperm", std::move(p));
    }
    m->connect(chainName(n - 1, n), 0, "end", 0);
    for (std::int64_t k = n - 1; k > 0; --k) m->connect(chainName(k - 1, n), 0, chainName(k, n), 0);
    m->connect("src", 0, chainName(0, n), 0);
    m->connect("fast", 0, "fastEnd", 0);
    return m;
}

// The time of an iteration per block of the chain.
void countPerBlock(benchmark::State& state) {
    state.counters["per block"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}

void Build(benchmark::State& state) {
    for (auto _ : state) {
        auto m = chain(state.range(0));
        state.PauseTiming();
        m.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    countPerBlock(state);
}

void Initialize(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = chain(state.range(0));
        state.ResumeTiming();
        m->initialize();
        state.PauseTiming();
        if (m->block("end").record()->rates.at(0).period != 2.0) state.SkipWithError("the chain's end is not at 2");
        m.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    countPerBlock(state);
}

BENCHMARK(Build)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Initialize)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
