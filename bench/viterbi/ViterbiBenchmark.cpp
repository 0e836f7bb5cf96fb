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

#include "callbackbridge/host_services.h"
#include "libyx/literal.h"
#include "sim/model.h"
#endif
#ifdef CORVAN_HAVE_VOLK
#include <volk/volk.h>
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

// A frame's soft decisions as the 8-bit symbols of the SIMD decoders (0 the
// surest 0 bit, 255 the surest 1 bit).
void byteSymbols(const Data& d, int frame, uint8_t* symbols)
{
    for (int i = 0; i < kCoded; ++i) {
        symbols[i] = static_cast<uint8_t>(d.soft[static_cast<size_t>(frame * kCoded + i)] * 255 / 7);
    }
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
// The decoder plug-in loaded by the simulator: a source feeds it frames, and
// each iteration calls its exported mdlOutputs once (one frame), continuous
// mode, traceback 42.
struct PluginCase {
    int constraintLength = 7;
    std::vector<uint32_t> generators = {0171, 0133};
    int decision = 3;   // 1 unquantized, 2 hard, 3 soft (3 bits)
    int steps = kSteps; // trellis steps per frame
    bool fixedPoint = false; // ufix3 input: the fixed-point decoder, 16-bit state metrics
};

// Trellis of a rate 1/n feed-forward code: state = the K - 1 previous inputs,
// the newest in the top bit; the first generator gives the top output bit.
struct GeneralCode {
    int states;
    int n;
    std::vector<uint32_t> next, out;
    GeneralCode(int constraintLength, const std::vector<uint32_t>& generators)
        : states(1 << (constraintLength - 1)), n(static_cast<int>(generators.size())),
          next(2 * static_cast<size_t>(states)), out(2 * static_cast<size_t>(states))
    {
        for (uint32_t u = 0; u < 2; ++u) {
            for (uint32_t s = 0; s < static_cast<uint32_t>(states); ++s) {
                const uint32_t reg = (u << (constraintLength - 1)) | s;
                uint32_t sym = 0;
                for (uint32_t g : generators) sym = (sym << 1) | static_cast<uint32_t>(parity(reg & g));
                out[u * states + s] = sym;
                next[u * states + s] = reg >> 1;
            }
        }
    }
    std::string literal(const std::vector<uint32_t>& table) const
    {
        std::ostringstream text;
        text << '[';
        for (int s = 0; s < states; ++s) {
            text << table[static_cast<size_t>(s)] << ' ' << table[static_cast<size_t>(states + s)]
                 << (s + 1 < states ? "; " : "]");
        }
        return text.str();
    }
};

// Noisy received values of one frame of the code at Eb/N0 = 3 dB, as the
// decision type wants them (soft: 0 the surest 0 bit, 7 the surest 1 bit).
// Every iteration decodes the same frame again, so it is encoded from the
// state its last K - 1 bits leave (tail-biting): the repeated frames are one
// valid code stream, as a continuous input is, and a frame boundary is no
// code violation (one per frame would lengthen the tracebacks of short frames).
std::vector<double> pluginFrame(const GeneralCode& code, const PluginCase& c)
{
    std::mt19937 rng(777);
    const double sigma = std::sqrt(code.n / (2.0 * std::pow(10.0, 3.0 / 10.0)));
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<uint32_t> bits(static_cast<size_t>(c.steps));
    uint32_t state = 0;
    for (uint32_t& b : bits) {
        b = rng() & 1u;
        state = code.next[b * code.states + state];
    }
    std::vector<double> values;
    for (int i = 0; i < c.steps; ++i) {
        const uint32_t b = bits[static_cast<size_t>(i)];
        const uint32_t sym = code.out[b * code.states + state];
        state = code.next[b * code.states + state];
        for (int j = code.n - 1; j >= 0; --j) {
            const double y = (((sym >> j) & 1u) != 0 ? -1.0 : 1.0) + noise(rng);
            if (c.decision == 1) values.push_back(y);
            else if (c.decision == 2) values.push_back(y < 0.0 ? 1.0 : 0.0);
            else values.push_back(std::clamp(std::floor(-y / 0.5) + 4.0, 0.0, 7.0));
        }
    }
    return values;
}

void pluginOutputs(benchmark::State& state, const PluginCase& c)
{
    const GeneralCode code(c.constraintLength, c.generators);
    const std::vector<std::string> dialog{"1", std::to_string(code.n), std::to_string(code.states),
                                          code.literal(code.out), code.literal(code.next),
                                          std::to_string(c.decision), "3", std::to_string(kDepth),
                                          "1",  // continuous
                                          "0", c.fixedPoint ? "2" : "6" /* uint8 output */, "0", "0", "[1; 1]",
                                          "0", "16", "0"};
    std::vector<sim::ArrayPtr> params;
    for (const std::string& literal : dialog) {
        params.emplace_back(yx::parseLiteral(literal));
    }
    sim::Model model("bench");
    sim::SourceSpec source;
    source.re = pluginFrame(code, c);
    source.dataType = c.decision == 1 ? 0 : c.fixedPoint ? sysobj::host::registerFixptType(false, 3, 0) : 3;
    source.frameSize = static_cast<int>(source.re.size());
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
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * c.steps * 1e-6,
                                                  benchmark::Counter::kIsRate);
}

PluginCase withDecision(int decision)
{
    PluginCase c;
    c.decision = decision;
    return c;
}
PluginCase withSteps(int steps)
{
    PluginCase c;
    c.steps = steps;
    return c;
}
PluginCase fixedPointSoft()
{
    PluginCase c;
    c.fixedPoint = true;
    return c;
}
PluginCase otherCode(int constraintLength, std::vector<uint32_t> generators)
{
    PluginCase c;
    c.constraintLength = constraintLength;
    c.generators = std::move(generators);
    return c;
}

BENCHMARK_CAPTURE(pluginOutputs, soft3, withDecision(3))->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, hard, withDecision(2))->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, unquantized, withDecision(1))->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, soft3_frames100, withSteps(100))->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, soft3_frames10000, withSteps(10000))->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, fixpt_soft3, fixedPointSoft())->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, k9_soft3, otherCode(9, {0753, 0561}))->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, rate13_soft3, otherCode(7, {0133, 0165, 0171}))
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
#endif

#ifdef CORVAN_HAVE_VOLK
// VOLK's K = 7 rate 1/2 add-compare-select kernel, its SSE3 version, on the
// frames of decoderKernel: the frame plus six neutral tail steps, then a
// chain-back from state 0 written here as its users write it (the kernel
// keeps one decision bit per state and step).
void volkConvK7R2Sse3(benchmark::State& state)
{
    const Data& d = data();
    constexpr int kTail = 6;
    const int polys[2] = {0x4f, 0x6d}; // 171 and 133 with the newest input in the lowest bit
    auto* branchtab = static_cast<unsigned char*>(volk_malloc(64, volk_get_alignment()));
    auto* metricsA = static_cast<unsigned char*>(volk_malloc(64, volk_get_alignment()));
    auto* metricsB = static_cast<unsigned char*>(volk_malloc(64, volk_get_alignment()));
    auto* decisions = static_cast<unsigned char*>(volk_malloc((kSteps + kTail) * 8, volk_get_alignment()));
    auto* symbols = static_cast<unsigned char*>(volk_malloc(kCoded + 2 * kTail, volk_get_alignment()));
    for (int s = 0; s < 32; ++s) {
        branchtab[s] = parity(static_cast<uint32_t>((2 * s) & polys[0])) ? 255 : 0;
        branchtab[s + 32] = parity(static_cast<uint32_t>((2 * s) & polys[1])) ? 255 : 0;
    }
    std::vector<uint8_t> decoded(kSteps);
    int frame = 0;
    size_t errors = 0;
    size_t compared = 0;
    for (auto _ : state) {
        byteSymbols(d, frame, &symbols[0]);
        std::fill_n(symbols + kCoded, 2 * kTail, 128);
        std::fill_n(metricsA, 64, 63);
        metricsA[0] = 0;
        std::fill_n(decisions, (kSteps + kTail) * 8, 0);
        volk_8u_x4_conv_k7_r2_8u_manual(metricsB, metricsA, symbols, decisions, kSteps, kTail, branchtab, "spiral");
        unsigned s = 0;
        for (int t = kSteps + kTail - 1; t >= 0; --t) {
            const unsigned k = (decisions[t * 8 + s / 8] >> (s % 8)) & 1u;
            if (t < kSteps) {
                decoded[static_cast<size_t>(t)] = static_cast<uint8_t>(s & 1u);
            }
            s = (s >> 1) | (k << 5);
        }
        benchmark::DoNotOptimize(decoded.data());
        if (compared < d.message.size()) {
            for (int i = 0; i < kSteps; ++i, ++compared) {
                errors += decoded[static_cast<size_t>(i)] != d.message[frame * kSteps + i] ? 1 : 0;
            }
        }
        frame = (frame + 1) % kFrames;
    }
    volk_free(branchtab);
    volk_free(metricsA);
    volk_free(metricsB);
    volk_free(decisions);
    volk_free(symbols);
    state.counters["Mbit/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps * 1e-6,
                                                  benchmark::Counter::kIsRate);
    state.counters["BER"] = compared > 0 ? static_cast<double>(errors) / compared : 0.0;
}
BENCHMARK(volkConvK7R2Sse3)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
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
        byteSymbols(d, frame, &symbols[0]);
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

// The goals, each a ratio of two rates measured in this run.
void printRatio(const std::map<std::string, double>& rates, const char* what, const char* num, const char* den,
                double goal)
{
    const auto a = rates.find(num);
    const auto b = rates.find(den);
    if (a == rates.end() || b == rates.end() || b->second <= 0.0) {
        return;
    }
    const double ratio = a->second / b->second;
    std::printf("%-52s %8.2f   goal %s %.2f\n", what, ratio, goal > 0.0 ? ">=" : "  ", goal > 0.0 ? goal : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto own = reporter.rates.find("decoderKernel");
    std::printf("\n%-32s %12s %14s\n", "decoder", "Mbit/s", "kernel / this");
    for (const auto& [name, rate] : reporter.rates) {
        const double ratio = own != reporter.rates.end() && rate > 0.0 ? own->second / rate : 0.0;
        std::printf("%-32s %12.2f %14.2f\n", name.c_str(), rate, ratio);
    }
    const auto& r = reporter.rates;
    std::printf("\n%-52s %8s\n", "ratio (this run)", "value");
    printRatio(r, "plug-in soft 3-bit / VOLK SSE3", "pluginOutputs/soft3", "volkConvK7R2Sse3", 0.5);
    printRatio(r, "plug-in hard / VOLK SSE3", "pluginOutputs/hard", "volkConvK7R2Sse3", 0.5);
    printRatio(r, "plug-in soft 3-bit / libfec viterbi27", "pluginOutputs/soft3", "libfecViterbi27", 0.0);
    printRatio(r, "plug-in hard / libfec viterbi27", "pluginOutputs/hard", "libfecViterbi27", 0.0);
    printRatio(r, "100-bit frames / 10000-bit frames", "pluginOutputs/soft3_frames100",
               "pluginOutputs/soft3_frames10000", 0.9);
    printRatio(r, "plug-in unquantized / libfec viterbi27", "pluginOutputs/unquantized", "libfecViterbi27", 1.0);
    printRatio(r, "fixed point (16-bit metrics) / integer, soft 3-bit", "pluginOutputs/fixpt_soft3",
               "pluginOutputs/soft3", 0.5);
    printRatio(r, "K = 9 soft 3-bit / K = 7 soft 3-bit", "pluginOutputs/k9_soft3", "pluginOutputs/soft3", 0.0);
    printRatio(r, "rate 1/3 soft 3-bit / rate 1/2 soft 3-bit", "pluginOutputs/rate13_soft3", "pluginOutputs/soft3",
               0.0);
    benchmark::Shutdown();
    return 0;
}
