// K = 7 [171 133] rate 1/2, 3-bit soft decisions on double input, frames of
// 4096 coded values (2048 decoded bits) at Eb/N0 = 3 dB, continuous mode,
// traceback depth 42: the decoder's generated C compiled -O2 (the system
// compiler, as the parity runner builds it), the simulation's decoder (the
// plug-in's mdlOutputs) and IT++'s Convolutional_Code, in one run. Prints
// decoded Mbit/s and the generated code's ratio to each. On a shared machine,
// compare medians of interleaved runs: --benchmark_repetitions=9
// --benchmark_min_time=0.2 --benchmark_enable_random_interleaving=true
//
// CORVAN_BENCH_SOURCE=<file> writes out the C the generated case times.
// CORVAN_BENCH_UNIT=<file> times, besides, an edited copy of that C (same
// functions and bind order, compiled the same way) on its own copy of the
// storage, so a change to the printed code can be judged before the
// generator makes it; it must decode the first frame to the same bits too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "emit/block_capture.h"
#include "emit/parity.h"
#include "emit/sim_parity.h"
#include "libyx/literal.h"
#include "sim/model.h"
#ifdef CORVAN_HAVE_ITPP
#include <itpp/itcomm.h>
#endif

namespace {

constexpr int kStates = 64;
constexpr int kSteps = 2048;
constexpr int kCoded = 2 * kSteps;
constexpr int kDepth = 42;
constexpr uint32_t kGenerators[2] = {0171, 0133};

int parity(uint32_t x) { return __builtin_popcount(x) & 1; }

// One noisy frame as 3-bit soft decisions (0 the surest 0 bit, 7 the surest 1 bit).
std::vector<double> softFrame(std::vector<uint32_t>& next, std::vector<uint32_t>& out)
{
    next.assign(2 * kStates, 0);
    out.assign(2 * kStates, 0);
    for (uint32_t u = 0; u < 2; ++u)
        for (uint32_t s = 0; s < kStates; ++s) {
            const uint32_t reg = (u << 6) | s;
            out[u * kStates + s] = (parity(reg & kGenerators[0]) << 1) | parity(reg & kGenerators[1]);
            next[u * kStates + s] = reg >> 1;
        }
    std::mt19937 rng(12345);
    std::normal_distribution<double> noise(0.0, std::sqrt(1.0 / std::pow(10.0, 0.3)));
    std::vector<double> soft;
    uint32_t state = 0;
    for (int i = 0; i < kSteps; ++i) {
        const uint32_t b = rng() & 1u, sym = out[b * kStates + state];
        state = next[b * kStates + state];
        for (int j = 0; j < 2; ++j) {
            const double y = (((sym >> (1 - j)) & 1u) != 0 ? -1.0 : 1.0) + noise(rng);
            soft.push_back(std::clamp(std::floor(-y / 0.5) + 4.0, 0.0, 7.0));
        }
    }
    return soft;
}

std::string tableLiteral(const std::vector<uint32_t>& table)
{
    std::ostringstream os;
    os << '[';
    for (int s = 0; s < kStates; ++s) os << table[s] << ' ' << table[kStates + s] << (s + 1 < kStates ? "; " : "]");
    return os.str();
}

// A model of the decoder fed by the frame, run for one step; its generated
// code compiled and bound to copies of its storage.
struct Bench {
    std::vector<uint32_t> next, out;
    std::vector<double> soft = softFrame(next, out);
    sim::Model model{"bench"};
    sim::Block* dec = nullptr;
    std::unique_ptr<emit::SimParity> parity;
    bool agree = false;  // the first frame decoded to the simulation's bits by every unit timed
    std::unique_ptr<emit::StorageCopy> editedStorage;
    std::unique_ptr<emit::CompiledBlock> edited;  // CORVAN_BENCH_UNIT, when set
    Bench()
    {
        const std::vector<std::string> dialog{"1", "2", "64", tableLiteral(out), tableLiteral(next), "3", "3", std::to_string(kDepth),
                                              "1", "0", "1", "0", "0", "[1; 1]", "0", "16", "0"};
        std::vector<sim::ArrayPtr> params;
        for (const std::string& literal : dialog) params.emplace_back(yx::parseLiteral(literal));
        sim::SourceSpec source;
        source.re = soft;
        source.frameSize = kCoded;
        source.frameBased = true;
        source.cyclic = true;
        model.addSource("src", source);
        dec = &model.addBlock("dec", "blkconvdecoder", std::move(params));
        model.addSink("out");
        model.connect("src", 0, "dec", 0);
        model.connect("dec", 0, "out", 0);
        parity = std::make_unique<emit::SimParity>(model, "dec");
        if (const char* path = std::getenv("CORVAN_BENCH_SOURCE")) std::ofstream(path) << parity->source();  // the C timed
        parity->checkInitialization();  // the generated start and initialize
        if (const char* path = std::getenv("CORVAN_BENCH_UNIT")) {
            std::ifstream file(path);
            if (!file) throw std::runtime_error(std::string("CORVAN_BENCH_UNIT: cannot read ") + path);
            std::ostringstream text;
            text << file.rdbuf();
            editedStorage = std::make_unique<emit::StorageCopy>(parity->generatedStorage());
            edited = std::make_unique<emit::CompiledBlock>(text.str(), "dec");
            edited->bind(editedStorage->view());
            edited->start();
            edited->initialize();
        }
        model.step();
        const emit::BlockStorage live = emit::blockStorage(*dec->record());
        const int hits[1] = {1};
        agree = decodesLikeSimulation(live, parity->compiled(), parity->generatedStorage(), hits);
        if (edited) agree = decodesLikeSimulation(live, *edited, editedStorage->view(), hits) && agree;
    }
    static bool decodesLikeSimulation(const emit::BlockStorage& live, emit::CompiledBlock& unit, emit::BlockStorage& storage,
                                      const int* hits)
    {
        std::memcpy(storage.inputs[0].data, live.inputs[0].data, live.inputs[0].bytes);
        unit.output(hits);
        return std::memcmp(live.outputs[0].data, storage.outputs[0].data, live.outputs[0].bytes) == 0;
    }
};

Bench& bench()
{
    static Bench b;
    return b;
}

void rate(benchmark::State& state)
{
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6, benchmark::Counter::kIsRate);
}

void generatedDecoder(benchmark::State& state)
{
    Bench& b = bench();
    const int hits[1] = {1};
    for (auto _ : state) {
        b.parity->compiled().output(hits);
        benchmark::DoNotOptimize(b.parity->generatedStorage().outputs[0].data);
    }
    rate(state);
}
BENCHMARK(generatedDecoder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void editedUnit(benchmark::State& state)
{
    Bench& b = bench();
    const int hits[1] = {1};
    for (auto _ : state) {
        b.edited->output(hits);
        benchmark::DoNotOptimize(b.editedStorage->view().outputs[0].data);
    }
    rate(state);
}

void simulationDecoder(benchmark::State& state)
{
    Bench& b = bench();
    const sysobj::OutputsFcn outputs = b.dec->callbacks().outputs;
    SysObjAdaptorSFun* record = b.dec->record();
    for (auto _ : state) outputs(record, 0);
    if (!b.dec->messages().empty()) state.SkipWithError("the decoder reported a message");
    rate(state);
}
BENCHMARK(simulationDecoder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

#ifdef CORVAN_HAVE_ITPP
// IT++ in its truncated-memory mode, the closest to continuous decoding.
void itppDecoder(benchmark::State& state)
{
    const Bench& b = bench();
    itpp::Convolutional_Code code;
    itpp::ivec generators(2);
    generators(0) = static_cast<int>(kGenerators[0]);
    generators(1) = static_cast<int>(kGenerators[1]);
    code.set_generator_polynomials(generators, 7);
    code.set_method(itpp::Trunc);
    code.set_truncation_length(kDepth);
    itpp::vec received(kCoded);
    itpp::bvec decoded;
    for (auto _ : state) {
        for (int i = 0; i < kCoded; ++i) received(i) = (3.5 - b.soft[static_cast<size_t>(i)]) / 3.5;
        code.decode_trunc(received, decoded);
        benchmark::DoNotOptimize(decoded._data());
    }
    rate(state);
}
BENCHMARK(itppDecoder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#endif

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("Mbit/s");
            if (it == run.counters.end()) continue;
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : !run.repetitions || run.repetitions == 1)
                rates[run.run_name.function_name] = it->second.value;
        }
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("CORVAN_BENCH_UNIT")) benchmark::RegisterBenchmark("editedUnit", editedUnit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool same = bench().agree;
    const auto gen = reporter.rates.find("generatedDecoder");
    const auto sim = reporter.rates.find("simulationDecoder");
    std::printf("\n%-20s %10s %18s %18s\n", "decoder", "Mbit/s", "generated / this", "this / simulation");
    for (const auto& [name, r] : reporter.rates)
        std::printf("%-20s %10.2f %18.2f %18.2f\n", name.c_str(), r, gen != reporter.rates.end() && r > 0 ? gen->second / r : 0.0,
                    sim != reporter.rates.end() && sim->second > 0 ? r / sim->second : 0.0);
    std::printf("first frame decoded %s\n", same ? "to the simulation's bits by every unit timed" : "DIFFERENTLY");
    benchmark::Shutdown();
    return same ? 0 : 1;
}
