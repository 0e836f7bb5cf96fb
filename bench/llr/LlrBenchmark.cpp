// Soft demodulation of 8-PSK (Gray, phase offset 0, complex double, Es/N0 =
// 12 dB): 2^18 random symbols in frames of 4096, exact and approximate
// log-likelihood ratios, through the plug-in's mdlOutputs, through the bare
// lnkrt kernels, and through IT++'s PSK soft demodulation (LOGMAP, APPROX) on
// the same samples. The closing table gives Msymbols/s and the goals as
// ratios measured in this run; on a shared machine run it with
// --benchmark_repetitions=7 so that the table takes the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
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

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kM = 8;
constexpr int kBits = 3;
constexpr int kFrame = 4096;
constexpr int kFrames = 64;  // 2^18 symbols
// Symbols handled by one benchmark iteration: 4096 * 64 = 262144.
constexpr int kSymbols = kFrame * kFrames;

struct Data {
    std::vector<creal_T> samples;
    // Total noise variance of a complex sample, 10^-1.2 or about 0.0631. Half of it goes to each
    // of the real and imaginary parts below, a standard deviation of about 0.178.
    double variance = std::pow(10.0, -1.2);  // Es = 1
    std::vector<creal_T> points;
    // s0 and s1 hold, bit after bit, the four point indices whose label has that bit 0 or 1, 12
    // entries each. minIdx0 and minIdx1 hold one index per sector and bit, 16 * 3 = 48 entries, at
    // position sector * kBits + bit.
    std::vector<int> s0, s1, minIdx0, minIdx1;
    Data() {
        std::mt19937 rng(2026);
        std::normal_distribution<double> noise(0.0, std::sqrt(variance / 2));
        for (int i = 0; i < kSymbols; ++i) {
            const double a = 2 * kPi * static_cast<int>(rng() % kM) / kM;
            samples.push_back({std::cos(a) + noise(rng), std::sin(a) + noise(rng)});
        }
        // Gray labels; S0/S1 and the sector tables as the block builds them
        int labels[kM];
        for (int i = 0; i < kM; ++i) {
            // Gives 0, 1, 3, 2, 6, 7, 5, 4 round the circle. Neighbours differ in one bit, also
            // across the wrap from 4 back to 0.
            labels[i] = i ^ (i >> 1);
            points.push_back({std::cos(2 * kPi * i / kM), std::sin(2 * kPi * i / kM)});
        }
        for (int b = 0; b < kBits; ++b) {
            // Bits run from the most significant down. The entries are positions in points, not
            // labels: for b = 0 the labels 6, 7, 5, 4 put positions 4 to 7 into s1 and 0 to 3 into
            // s0.
            for (int i = 0; i < kM; ++i) ((labels[i] >> (kBits - 1 - b)) & 1 ? s1 : s0).push_back(i);
        }
        // The circle is cut into 16 sectors of 22.5 degrees. The bisector of any two points lies
        // on a multiple of 22.5 degrees, so the nearest point with a given bit value is the same
        // throughout a sector, and testing the sector's centre is enough.
        for (int s = 0; s < 2 * kM; ++s) {
            const double a = (2 * s + 1) * kPi / (2 * kM);
            for (int b = 0; b < kBits; ++b) {
                int best[2] = {0, 0};
                double dist[2] = {1e300, 1e300};
                for (int i = 0; i < kM; ++i) {
                    const int bit = (labels[i] >> (kBits - 1 - b)) & 1;
                    const double d = std::pow(points[i].re - std::cos(a), 2) + std::pow(points[i].im - std::sin(a), 2);
                    // For sector 0, centred at 11.25 degrees, the nearest points with a 1 in bits
                    // 0, 1 and 2 are 7, 2 and 1, while point 0 is the nearest with a 0 in all
                    // three.
                    if (d < dist[bit]) {
                        dist[bit] = d;
                        best[bit] = i;
                    }
                }
                minIdx0.push_back(best[0]);
                minIdx1.push_back(best[1]);
            }
        }
    }
};

const Data& data() {
    static const Data d;
    return d;
}

// Assumes that one iteration demodulates all kSymbols samples; a benchmark that handles fewer per
// iteration would report too high a rate.
void setRate(benchmark::State& state) {
    state.counters["Msym/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSymbols * 1e-6, benchmark::Counter::kIsRate);
}

void kernelExact(benchmark::State& state) {
    const Data& d = data();
    // Holds one frame, 4096 * 3 values, and is overwritten by the next. DoNotOptimize keeps the
    // compiler from dropping results that nobody reads.
    std::vector<double> out(kFrame * kBits);
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            llr_d(&d.samples[f * kFrame], kFrame, &d.variance, kM, kBits, d.points.data(), d.s0.data(), d.s1.data(),
                  out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    setRate(state);
}
BENCHMARK(kernelExact)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void kernelApprox(benchmark::State& state) {
    const Data& d = data();
    std::vector<double> out(kFrame * kBits);
    // Cosine and sine of the zero phase offset.
    const double c = 1.0, s = 0.0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            // kM / kPi is the number of sectors per radian, 16 over 2 pi. It has to agree with the
            // 2 * kM sectors for which the minIdx tables were built.
            psk_opt_approx_llr_d(&d.samples[f * kFrame], kFrame, &d.variance, kM, kBits, kM / kPi, &c, &s,
                                 d.points.data(), d.minIdx0.data(), d.minIdx1.data(), out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    setRate(state);
}
BENCHMARK(kernelApprox)->Unit(benchmark::kMillisecond)->MinTime(1.0);

#ifdef CORVAN_HAVE_PLUGIN
// The plug-in in a model: each frame is copied into its input buffer and
// its exported mdlOutputs called once.
void pluginOutputs(benchmark::State& state, int decision) {
    const Data& d = data();
    // The parameters are positional literals, so their order matters. std::to_string keeps six
    // decimals: the plug-in receives 0.063096, while the kernels get the variance in full
    // precision.
    const std::vector<std::string> dialog{"8", "1", "2", "[0 1 2 3 4 5 6 7]", "0", "1", std::to_string(decision),
                                          "1", std::to_string(d.variance), "1", "16"};
    std::vector<sim::ArrayPtr> params;
    for (const std::string& literal : dialog) params.emplace_back(yx::parseLiteral(literal));
    sim::Model model("bench");
    sim::SourceSpec source;
    source.complex = true;
    source.frameSize = kFrame;
    source.frameBased = true;
    source.cyclic = true;
    // The source carries just the first frame, enough for the one model step below; the timed loop
    // supplies the frames itself.
    for (int i = 0; i < kFrame; ++i) {
        source.re.push_back(d.samples[i].re);
        source.im.push_back(d.samples[i].im);
    }
    model.addSource("src", source);
    sim::Block& psk = model.addBlock("psk", "blkphaserx", std::move(params));
    model.addSink("out");
    model.connect("src", 0, "psk", 0);
    model.connect("psk", 0, "out", 0);
    // One ordinary step brings the block and its signal buffers into use before its outputs
    // callback is called directly.
    model.step();
    // Calling the function directly keeps the source, the sink and the model's own stepping out of
    // the timing.
    const sysobj::OutputsFcn outputs = psk.callbacks().outputs;
    SysObjAdaptorSFun* record = psk.record();
    // the buffer the block reads (the source's output)
    auto* input = static_cast<creal_T*>(const_cast<void*>(sysobj::bsGetInputPortSignal(record, 0)));
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            // The copy is inside the timed loop, so the plug-in's rate includes it, unlike the
            // bare kernels, which read the samples in place.
            std::memcpy(input, &d.samples[f * kFrame], kFrame * sizeof(creal_T));
            outputs(record, 0);
        }
    }
    // Turns a run in which the block complained into an error, so that its rate is not taken for a
    // valid result.
    if (!psk.messages().empty()) state.SkipWithError("the demodulator reported a message");
    setRate(state);
}
BENCHMARK_CAPTURE(pluginOutputs, exact, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(pluginOutputs, approx, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

#ifdef CORVAN_HAVE_ITPP
void itppPsk(benchmark::State& state, itpp::Soft_Method method) {
    const Data& d = data();
    itpp::PSK psk(kM);
    // The samples are converted to IT++ vectors once, outside the timing.
    std::vector<itpp::cvec> frames(kFrames, itpp::cvec(kFrame));
    for (int f = 0; f < kFrames; ++f)
        for (int i = 0; i < kFrame; ++i)
            frames[f](i) = std::complex<double>(d.samples[f * kFrame + i].re, d.samples[f * kFrame + i].im);
    itpp::vec out;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            // IT++ expects N0, the total complex noise variance, so the variance is passed whole
            // and not halved per dimension.
            psk.demodulate_soft_bits(frames[f], d.variance, out, method);
            benchmark::DoNotOptimize(out._data());
        }
    }
    setRate(state);
}
BENCHMARK_CAPTURE(itppPsk, logmap, itpp::LOGMAP)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(itppPsk, approx, itpp::APPROX)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchtable::RateReporter reporter("Msym/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates("8-PSK soft demodulation");
    // BENCHMARK_CAPTURE joins function and case name with a slash, and these strings rely on that
    // form. The last argument is the goal for the ratio.
    reporter.printRatio("plug-in approximate / IT++ APPROX", "pluginOutputs/approx", "itppPsk/approx", 1.0);
    reporter.printRatio("plug-in exact / IT++ LOGMAP", "pluginOutputs/exact", "itppPsk/logmap", 0.5);
    reporter.printRatio("kernel approximate / IT++ APPROX", "kernelApprox", "itppPsk/approx", 1.0);
    reporter.printRatio("kernel exact / IT++ LOGMAP", "kernelExact", "itppPsk/logmap", 0.5);
    benchmark::Shutdown();
    return 0;
}
