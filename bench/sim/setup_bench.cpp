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
//
// The same against the number of sinks (BuildSinks, InitializeSinks): a
// source into n sinks, each naming a file of its own in one folder, which
// setup compares with the files of the sinks before it (and makes none).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <filesystem>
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

// The folder the sinks' files are named in (none is made there).
const std::string& sinkFolder() {
    static const std::string folder = std::filesystem::temp_directory_path().string();
    return folder;
}

std::unique_ptr<sim::Model> fanOut(std::int64_t n) {
    auto m = std::make_unique<sim::Model>("sinks");
    sim::SourceSpec src;
    src.re = {1, 2, 3};
    m->addSource("src", src);
    for (std::int64_t k = 0; k < n; ++k) {
        sim::SinkSpec sink;
        sink.path = sinkFolder() + "/setup-bench-sink-" + std::to_string(k) + ".txt";
        const std::string name = "s" + std::to_string(k);
        m->addSink(name, sink);
        m->connect("src", 0, name, 0);
    }
    return m;
}

// The time of an iteration per block of the chain, or per sink.
void countPer(benchmark::State& state, const char* what) {
    state.counters[what] = benchmark::Counter(static_cast<double>(state.range(0)),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Make>
void timeBuild(benchmark::State& state, Make make, const char* per) {
    for (auto _ : state) {
        auto m = make(state.range(0));
        state.PauseTiming();
        m.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    countPer(state, per);
}

// check: what the initialized model must show (else the row is an error).
template <class Make, class Check>
void timeInitialize(benchmark::State& state, Make make, Check check, const char* per) {
    for (auto _ : state) {
        state.PauseTiming();
        auto m = make(state.range(0));
        state.ResumeTiming();
        m->initialize();
        state.PauseTiming();
        if (const char* wrong = check(*m)) state.SkipWithError(wrong);
        m.reset();
        malloc_trim(0);
        state.ResumeTiming();
    }
    countPer(state, per);
}

const char* chainEndsAtTwo(sim::Model& m) {
    return m.block("end").record()->rates.at(0).period != 2.0 ? "the chain's end is not at 2" : nullptr;
}

const char* lastSinkAtOne(sim::Model& m) {
    const auto& sinks = m.blocks();
    return sinks.back()->record()->rates.at(0).period != 1.0 ? "the last sink is not at 1" : nullptr;
}

void Build(benchmark::State& state) { timeBuild(state, chain, "per block"); }
void Initialize(benchmark::State& state) { timeInitialize(state, chain, chainEndsAtTwo, "per block"); }
void BuildSinks(benchmark::State& state) { timeBuild(state, fanOut, "per sink"); }
void InitializeSinks(benchmark::State& state) { timeInitialize(state, fanOut, lastSinkAtOne, "per sink"); }

BENCHMARK(Build)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Initialize)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildSinks)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(InitializeSinks)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
