// K = 7 [171 133] rate 1/2, 3-bit soft decisions, frames of 4096 coded values
// (2048 decoded bits) at Eb/N0 = 3 dB, decoded in continuous mode with a
// traceback depth of 42 by the decoder's frame decoder (directly, and through
// the plug-in's mdlOutputs in the simulator), and the same data by
// libfec's viterbi27 and IT++'s Convolutional_Code. Prints decoded Mbit/s and
// the ratios to the decoder. On a shared machine, compare medians of
// interleaved runs: --benchmark_repetitions=9 --benchmark_min_time=0.2
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "vitdec/DecodeLoop.h"
#include "vitdec/DecoderState.h"

#ifdef CORVAN_HAVE_PLUGIN
#include <sstream>

#include "libyx/literal.h"
#include "sim/model.h"
#endif
#ifdef CORVAN_HAVE_LIBFEC
extern "C" {
#include <fec.h>
}
#endif
#ifdef CORVAN_HAVE_ITPP
#include <itpp/itcomm.h>
#endif

namespace {

constexpr int kStates = 64;
constexpr int kSteps = 2048;
constexpr int kCoded = 2 * kSteps;
constexpr int kDepth = 42;
constexpr int kFrames = 16;
constexpr uint32_t kGenerators[2] = {0171, 0133};

int parity(uint32_t x) { return __builtin_popcount(x) & 1; }

// Trellis of the code: state = the six previous inputs, the newest in the top bit.
struct Code {
    std::vector<uint32_t> next = std::vector<uint32_t>(2 * kStates);
    std::vector<uint32_t> out = std::vector<uint32_t>(2 * kStates);
    Code()
    {
        for (uint32_t u = 0; u < 2; ++u) {
            for (uint32_t s = 0; s < kStates; ++s) {
                const uint32_t reg = (u << 6) | s;
                out[u * kStates + s] = (parity(reg & kGenerators[0]) << 1) | parity(reg & kGenerators[1]);
                next[u * kStates + s] = reg >> 1;
            }
        }
    }
};

// Message bits and their soft decisions (0 the surest 0 bit, 7 the surest 1 bit).
struct Data {
    std::vector<uint8_t> message;
    std::vector<uint8_t> soft;
    std::vector<double> received;
    Data()
    {
        const Code code;
        std::mt19937 rng(12345);
        const double sigma = std::sqrt(1.0 / std::pow(10.0, 3.0 / 10.0));
        std::normal_distribution<double> noise(0.0, sigma);
        uint32_t state = 0;
        for (int i = 0; i < kFrames * kSteps; ++i) {
            const uint32_t b = rng() & 1u;
            message.push_back(static_cast<uint8_t>(b));
            const uint32_t sym = code.out[b * kStates + state];
            state = code.next[b * kStates + state];
            for (int j = 0; j < 2; ++j) {
                const double y = (((sym >> (1 - j)) & 1u) != 0 ? -1.0 : 1.0) + noise(rng);
                received.push_back(y);
                soft.push_back(static_cast<uint8_t>(std::clamp(std::floor(-y / 0.5) + 4.0, 0.0, 7.0)));
            }
        }
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

// The decoder record as the block's start-up fills it, over buffers owned here:
// 3-bit soft decisions on uint8 input, or unquantized decisions on double input.
struct Decoder {
    Code code;
    std::vector<uint8_t> input = std::vector<uint8_t>(kCoded);
    std::vector<double> inputDouble = std::vector<double>(kCoded);
    std::vector<double> bMetricDouble = std::vector<double>(4);
    std::vector<double> stateMetricDouble = std::vector<double>(kStates);
    std::vector<double> tempMetricDouble = std::vector<double>(kStates);
    double maxValDouble = kMaxValDouble;
    std::vector<uint8_t> output = std::vector<uint8_t>(kSteps);
    std::vector<int32_t> bMetric = std::vector<int32_t>(4);
    std::vector<int32_t> stateMetric = std::vector<int32_t>(kStates);
    std::vector<int32_t> tempMetric = std::vector<int32_t>(kStates);
    std::vector<uint32_t> tbState = std::vector<uint32_t>((kDepth + 1) * kStates);
    std::vector<uint32_t> tbInput = std::vector<uint32_t>((kDepth + 1) * kStates);
    int32_t tbPtr = 0;
    int32_t maxVal = kMaxValInt32;
    VitDecRecord record{};

    explicit Decoder(bool unquantized = false)
    {
        const VitDecPortTypes types{unquantized ? kVitDecUnquantized : kVitDecSoft,
                                    unquantized ? kTypeDouble : kTypeUint8, false, kTypeBoolean, kTypeBoolean, false};
        VitDecRecord& r = record;
        r.decodeLoop = decodeLoopTable[selectDecodeLoopIndex(types).index];
        if (unquantized) {
            r.branchMetric.unquantized = unquantizedBranchMetricTable[selectBranchMetricIndex(types).index];
        } else {
            r.branchMetric.quantized = quantizedBranchMetricTable[selectBranchMetricIndex(types).index];
        }
        r.inputSignal = input.data();
        r.outputSignal = output.data();
        r.outputTable = code.out.data();
        r.nextStateTable = code.next.data();
        r.bMetric = bMetric.data();
        r.tempMetric = tempMetric.data();
        r.stateMetric = stateMetric.data();
        r.maxVal = &maxVal;
        r.tbState = tbState.data();
        r.tbInput = tbInput.data();
        r.tbPtr = &tbPtr;
        r.numStates = kStates;
        r.numUncodedBits = 1;
        r.numCodedBits = 2;
        r.tracebackDepth = kDepth;
        r.opMode = kVitDecContinuous;
        r.numSteps = kSteps;
        r.softBits = 3;
        initDecoderState(stateMetric.data(), kMaxValInt32, tbInput.data(), tbState.data(), &tbPtr, kStates, kDepth);
        if (unquantized) {
            r.inputSignal = inputDouble.data();
            r.bMetric = bMetricDouble.data();
            r.tempMetric = tempMetricDouble.data();
            r.stateMetric = stateMetricDouble.data();
            r.maxVal = &maxValDouble;
            initDecoderState(stateMetricDouble.data(), kMaxValDouble, tbInput.data(), tbState.data(), &tbPtr, kStates,
                             kDepth);
        }
    }
};

void decoderKernel(benchmark::State& state)
{
    Decoder dec;
    const Data& d = data();
    int frame = 0;
    size_t errors = 0;
    size_t compared = 0;
    std::vector<uint8_t> decoded;
    for (auto _ : state) {
        std::copy_n(d.soft.begin() + frame * kCoded, kCoded, dec.input.begin());
        dec.record.decodeLoop(nullptr, nullptr, nullptr, &dec.record);
        benchmark::DoNotOptimize(dec.output.data());
        if (decoded.size() < d.message.size()) {
            decoded.insert(decoded.end(), dec.output.begin(), dec.output.end());
        }
        frame = (frame + 1) % kFrames;
    }
    for (size_t i = kDepth; i < decoded.size() && i - kDepth < d.message.size(); ++i, ++compared) {
        errors += decoded[i] != d.message[i - kDepth] ? 1 : 0;
    }
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6,
                                                  benchmark::Counter::kIsRate);
    state.counters["BER"] = compared > 0 ? static_cast<double>(errors) / compared : 0.0;
}
BENCHMARK(decoderKernel)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same frames, unquantized (double input and metrics), for comparison.
void decoderKernelUnquantized(benchmark::State& state)
{
    Decoder dec(true);
    const Data& d = data();
    int frame = 0;
    for (auto _ : state) {
        std::copy_n(d.received.begin() + frame * kCoded, kCoded, dec.inputDouble.begin());
        dec.record.decodeLoop(nullptr, nullptr, nullptr, &dec.record);
        benchmark::DoNotOptimize(dec.output.data());
        frame = (frame + 1) % kFrames;
    }
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(decoderKernelUnquantized)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

#ifdef CORVAN_HAVE_PLUGIN
// The decoder plug-in loaded by the simulator: a source of uint8 soft decisions
// feeds it, and each iteration calls its exported mdlOutputs once (one frame).
std::string tableLiteral(const std::vector<uint32_t>& table)
{
    std::ostringstream out;
    out << '[';
    for (int s = 0; s < kStates; ++s) {
        out << table[s] << ' ' << table[kStates + s] << (s + 1 < kStates ? "; " : "]");
    }
    return out.str();
}

void pluginOutputs(benchmark::State& state)
{
    const Data& d = data();
    const Code code;
    const std::vector<std::string> dialog{"1", "2", "64", tableLiteral(code.out), tableLiteral(code.next),
                                          "3",  // soft decisions
                                          "3",  // three bits
                                          std::to_string(kDepth),
                                          "1",  // continuous
                                          "0", "6" /* uint8 output */, "0", "0", "[1; 1]", "0", "16", "0"};
    std::vector<sim::ArrayPtr> params;
    for (const std::string& literal : dialog) {
        params.emplace_back(yx::parseLiteral(literal));
    }
    sim::Model model("bench");
    sim::SourceSpec source;
    source.re.assign(d.soft.begin(), d.soft.begin() + kCoded);
    source.dataType = 3; // uint8
    source.frameSize = kCoded;
    source.frameBased = true;
    source.cyclic = true;
    model.addSource("src", source);
    sim::Block& dec = model.addBlock("dec", "blkconvdecoder", std::move(params));
    model.addSink("out");
    model.connect("src", 0, "dec", 0);
    model.connect("dec", 0, "out", 0);
    model.step(); // start-up, initial conditions and a first frame in the input buffer
    const sysobj::OutputsFcn outputs = dec.callbacks().outputs;
    SysObjAdaptorSFun* record = dec.record();
    for (auto _ : state) {
        outputs(record, 0);
    }
    if (!dec.messages().empty()) {
        state.SkipWithError("the decoder reported a message");
    }
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(pluginOutputs)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#endif

#ifdef CORVAN_HAVE_LIBFEC
// libfec decodes a terminated block: the frame plus six tail steps (fed as
// neutral symbols), then one chain-back over the 2048 data bits from state 0.
// The frames are cut from one continuous stream, so ending in state 0 costs
// libfec a few errors at the end of each frame; its error rate is shown only
// as a check that it decodes the same data.
void libfecViterbi27(benchmark::State& state)
{
    const Data& d = data();
    int polys[2] = {0x4f, 0x6d}; // 171 and 133 in libfec's bit order
    set_viterbi27_polynomial(polys);
    void* vp = create_viterbi27(kSteps);
    std::vector<uint8_t> symbols(kCoded + 12, 128);
    std::vector<uint8_t> packed(kSteps / 8);
    int frame = 0;
    size_t errors = 0;
    size_t compared = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCoded; ++i) {
            symbols[i] = static_cast<uint8_t>(d.soft[frame * kCoded + i] * 255 / 7);
        }
        init_viterbi27(vp, 0);
        update_viterbi27_blk(vp, symbols.data(), kSteps + 6);
        chainback_viterbi27(vp, packed.data(), kSteps, 0);
        benchmark::DoNotOptimize(packed.data());
        if (compared < d.message.size()) {
            for (int i = 0; i < kSteps; ++i, ++compared) {
                errors += ((packed[i / 8] >> (7 - i % 8)) & 1) != d.message[frame * kSteps + i] ? 1 : 0;
            }
        }
        frame = (frame + 1) % kFrames;
    }
    delete_viterbi27(vp);
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6,
                                                  benchmark::Counter::kIsRate);
    state.counters["BER"] = compared > 0 ? static_cast<double>(errors) / compared : 0.0;
}
BENCHMARK(libfecViterbi27)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#endif

#ifdef CORVAN_HAVE_ITPP
// IT++ in its truncated-memory mode, the closest to continuous decoding.
void itppConvolutionalCode(benchmark::State& state)
{
    const Data& d = data();
    itpp::Convolutional_Code code;
    itpp::ivec generators(2);
    generators(0) = static_cast<int>(kGenerators[0]);
    generators(1) = static_cast<int>(kGenerators[1]);
    code.set_generator_polynomials(generators, 7);
    code.set_method(itpp::Trunc);
    code.set_truncation_length(kDepth);
    itpp::vec received(kCoded);
    itpp::bvec decoded;
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCoded; ++i) {
            received(i) = (3.5 - d.soft[frame * kCoded + i]) / 3.5;
        }
        code.decode_trunc(received, decoded);
        benchmark::DoNotOptimize(decoded._data());
        frame = (frame + 1) % kFrames;
    }
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(itppConvolutionalCode)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
#endif

// Collects decoded Mbit/s per benchmark for the closing table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("Mbit/s");
            if (it == run.counters.end()) {
                continue;
            }
            // With repetitions the median stands for the benchmark; without, its one run.
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : !run.repetitions || run.repetitions == 1) {
                rates[run.run_name.function_name] = it->second.value;
            }
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto own = reporter.rates.find("decoderKernel");
    std::printf("\n%-24s %12s %14s\n", "decoder", "Mbit/s", "kernel / this");
    for (const auto& [name, rate] : reporter.rates) {
        const double ratio = own != reporter.rates.end() && rate > 0.0 ? own->second / rate : 0.0;
        std::printf("%-24s %12.2f %14.2f\n", name.c_str(), rate, ratio);
    }
    benchmark::Shutdown();
    return 0;
}
