// Soft demodulation of 16-QAM (Gray square, complex double, Es/N0 = 12 dB):
// 2^16 random symbols in frames of 4096, exact and approximate
// log-likelihood ratios through the general QAM demodulator's mdlOutputs and
// through the bare lnkrt kernels, beside IT++'s Modulator_2D soft
// demodulation (LOGMAP, APPROX) and liquid-dsp's modem_demodulate_soft on
// the same samples. The closing table gives Msymbols/s and the goals as
// ratios measured in this run; on a shared machine run it with
// --benchmark_repetitions=7 so that the table takes the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lnkrt/llr.h"
#include "rate_table.h"

#ifdef CORVAN_HAVE_PLUGIN
#include "callbackbridge/bs.h"
#include "libyx/literal.h"
#include "sim/model.h"
#endif
#ifdef CORVAN_HAVE_ITPP
#include <itpp/itcomm.h>
#endif
#ifdef CORVAN_HAVE_LIQUID
#include <liquid/liquid.h>
#endif

namespace {

constexpr int kM = 16;
constexpr int kBits = 4;
constexpr int kFrame = 4096;
constexpr int kFrames = 16;  // 2^16 symbols
// Symbols handled by one benchmark iteration: 4096 * 16 = 65536.
constexpr int kSymbols = kFrame * kFrames;

struct Data {
    std::vector<creal_T> samples;
    std::vector<creal_T> points;
    std::vector<int> s0, s1;
    // The levels -3, -1, 1 and 3 have a mean square of 5 on each axis, hence a symbol energy of
    // 10. The noise variance scales with it to about 0.631 for the 12 dB ratio.
    double variance = 10.0 * std::pow(10.0, -1.2);  // Es = 10
    Data() {
        const double level[4] = {-3, -1, 3, 1};  // Gray words 00, 01, 10, 11
        // The index is the label itself: its upper two bits choose the real level, the lower two
        // the imaginary one. Index 6, binary 0110, gives level[1] = -1 and level[2] = 3. In order
        // of amplitude the words are 00, 01, 11, 10, so neighbouring levels differ in one bit.
        for (int i = 0; i < kM; ++i) points.push_back({level[i >> 2], level[i & 3]});
        for (int b = 0; b < kBits; ++b) {
            // Goes from the most significant bit down and adds eight indices to each list per bit,
            // 32 in all. For b = 0, s0 receives 0 to 7 and s1 receives 8 to 15.
            for (int i = 0; i < kM; ++i) ((i >> (kBits - 1 - b)) & 1 ? s1 : s0).push_back(i);
        }
        std::mt19937 rng(2026);
        // Half the variance per dimension, a standard deviation of about 0.56. The fixed seed
        // repeats the same samples in each run.
        std::normal_distribution<double> noise(0.0, std::sqrt(variance / 2));
        for (int i = 0; i < kSymbols; ++i) {
            const creal_T& p = points[rng() % kM];
            samples.push_back({p.re + noise(rng), p.im + noise(rng)});
        }
    }
};

// Filled on the first call, which the benchmarks make ahead of their timed loops, and shared from
// then on, so all the demodulators see the same samples.
const Data& data() {
    static const Data d;
    return d;
}

// Valid for benchmarks that go through all kSymbols samples in each iteration, as those here do.
void setRate(benchmark::State& state) {
    state.counters["Msym/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSymbols * 1e-6, benchmark::Counter::kIsRate);
}

// The exact and the approximate kernel take the same arguments, so one loop serves both and their
// rates differ by the kernel alone.
template <class Kernel>
void runKernel(benchmark::State& state, Kernel kernel) {
    const Data& d = data();
    // One frame of 4096 * 4 values, reused for each frame.
    std::vector<double> out(kFrame * kBits);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            kernel(&d.samples[f * kFrame], kFrame, &d.variance, kM, kBits, d.points.data(), d.s0.data(), d.s1.data(),
                   out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    setRate(state);
}
void kernelExact(benchmark::State& state) { runKernel(state, &llr_d); }
void kernelApprox(benchmark::State& state) { runKernel(state, &approx_llr_d); }
BENCHMARK(kernelExact)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(kernelApprox)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef CORVAN_HAVE_PLUGIN
// The plug-in in a model: each frame is copied into its input buffer and
// its exported mdlOutputs called once.
void pluginOutputs(benchmark::State& state, int decision) {
    const Data& d = data();
    // Writes the constellation as two row literals, real and imaginary parts, in index order, so
    // that a point's position is its label. The levels are whole numbers, so the six decimals of
    // std::to_string lose nothing.
    std::string re = "[", im = "[";
    for (const creal_T& p : d.points) {
        re += std::to_string(p.re) + " ";
        im += std::to_string(p.im) + " ";
    }
    // The fourth entry selects the decision type, 2 for exact and 3 for approximate, as the
    // registrations below pass it. The variance reaches the plug-in rounded to six decimals,
    // 0.630957.
    std::vector<std::string> dialog = {re + "]", im + "]", "1", std::to_string(decision), "1",
                                       std::to_string(d.variance)};
    const char* fixedPoint[] = {"1", "1", "1", "1", "1", "16", "1", "32", "30", "1", "16", "15", "1", "32", "30",
                                "1", "32", "30", "1", "32", "30", "1", "16", "15", "1", "16", "15", "1", "16", "15"};
    // Parameters are matched by position, so these 30 values must follow the six above in this
    // order, though the samples are double.
    for (const char* v : fixedPoint) dialog.emplace_back(v);
    std::vector<sim::ArrayPtr> params;
    for (const std::string& literal : dialog) params.emplace_back(yx::parseLiteral(literal));
    sim::Model model("bench");
    sim::SourceSpec source;
    source.complex = true;
    source.frameSize = kFrame;
    source.frameBased = true;
    source.cyclic = true;
    // One frame is enough for the single model step; later frames are written straight into the
    // block's input buffer.
    for (int i = 0; i < kFrame; ++i) {
        source.re.push_back(d.samples[i].re);
        source.im.push_back(d.samples[i].im);
    }
    model.addSource("src", source);
    sim::Block& qam = model.addBlock("qam", "blkconstelrx", std::move(params));
    model.addSink("out");
    model.connect("src", 0, "qam", 0);
    model.connect("qam", 0, "out", 0);
    // Has to come before the buffer and the callback are used: the step runs the whole model once,
    // and that work stays untimed.
    model.step();
    const sysobj::OutputsFcn outputs = qam.callbacks().outputs;
    SysObjAdaptorSFun* record = qam.record();
    // The port hands out a read-only pointer. The cast allows each new frame to be written where
    // the block reads its input, without stepping the source.
    auto* input = static_cast<creal_T*>(const_cast<void*>(sysobj::bsGetInputPortSignal(record, 0)));
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            // Part of the measured time, so the plug-in bears a copy of each frame that the
            // kernels do not.
            std::memcpy(input, &d.samples[f * kFrame], kFrame * sizeof(creal_T));
            outputs(record, 0);
        }
    }
    // Looked at once after the loop, so the check costs nothing in the timing; a message marks the
    // whole run as failed.
    if (!qam.messages().empty()) state.SkipWithError("the demodulator reported a message");
    setRate(state);
}
BENCHMARK_CAPTURE(pluginOutputs, exact, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, approx, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

#ifdef CORVAN_HAVE_ITPP
void itppQam(benchmark::State& state, itpp::Soft_Method method) {
    const Data& d = data();
    itpp::cvec constellation(kM);
    itpp::ivec labels(kM);
    for (int i = 0; i < kM; ++i) {
        constellation(i) = std::complex<double>(d.points[i].re, d.points[i].im);
        // Points are stored in label order, so the labels are simply 0 to 15, and IT++ works with
        // the same bit mapping as the kernels.
        labels(i) = i;
    }
    itpp::Modulator_2D mod(constellation, labels);
    // Converted ahead of the timed loop, so that only the demodulation is measured.
    std::vector<itpp::cvec> frames(kFrames, itpp::cvec(kFrame));
    for (int f = 0; f < kFrames; ++f)
        for (int i = 0; i < kFrame; ++i)
            frames[f](i) = std::complex<double>(d.samples[f * kFrame + i].re, d.samples[f * kFrame + i].im);
    itpp::vec out;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            mod.demodulate_soft_bits(frames[f], d.variance, out, method);
            benchmark::DoNotOptimize(out._data());
        }
    }
    setRate(state);
}
BENCHMARK_CAPTURE(itppQam, logmap, itpp::LOGMAP)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(itppQam, approx, itpp::APPROX)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

#ifdef CORVAN_HAVE_LIQUID
// liquid-dsp's own square 16-QAM, the samples scaled to its unit energy.
void liquidQam(benchmark::State& state) {
    const Data& d = data();
    modemcf q = modemcf_create(LIQUID_MODEM_QAM16);
    std::vector<liquid_float_complex> x;
    // Dividing by the square root of the symbol energy 10 brings the outer level 3 to about 0.949.
    // The samples are also narrowed to single precision here, before the timing.
    const double scale = 1.0 / std::sqrt(10.0);
    for (const creal_T& s : d.samples)
        x.emplace_back(static_cast<float>(s.re * scale), static_cast<float>(s.im * scale));
    unsigned int symbol = 0;
    // One soft value in a byte for each of the four bits, overwritten by the next symbol.
    unsigned char soft[kBits];
    for (auto _ : state) {
        for (const liquid_float_complex& s : x) {
            // Handles one symbol per call and is given no noise variance, so its soft values are
            // on another scale than the LLRs above; the comparison is of speed alone.
            modemcf_demodulate_soft(q, s, &symbol, soft);
            benchmark::DoNotOptimize(soft);
        }
    }
    modemcf_destroy(q);
    setRate(state);
}
BENCHMARK(liquidQam)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace

// The ratios are printed after the runs because they come from the rates the reporter collected. A
// case missing from the build, such as the plug-in or a library, has no rate to offer.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchtable::RateReporter reporter("Msym/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates("16-QAM soft demodulation");
    reporter.printRatio("plug-in approximate / IT++ APPROX", "pluginOutputs/approx", "itppQam/approx", 1.0);
    reporter.printRatio("plug-in approximate / liquid-dsp soft", "pluginOutputs/approx", "liquidQam", 0.0);
    // The goal for exact LLRs is a quarter of IT++'s rate, for the approximate ones the full rate;
    // the kernel rows below use the same two goals.
    reporter.printRatio("plug-in exact / IT++ LOGMAP", "pluginOutputs/exact", "itppQam/logmap", 0.25);
    reporter.printRatio("kernel approximate / IT++ APPROX", "kernelApprox", "itppQam/approx", 1.0);
    reporter.printRatio("kernel exact / IT++ LOGMAP", "kernelExact", "itppQam/logmap", 0.25);
    benchmark::Shutdown();
    return 0;
}
