// Fixed-point filtering through the filter plug-in (its exported mdlOutputs,
// called on a block the simulator has started) against a plain int64 loop of
// the same arithmetic and a plain double loop of the same filter, in one run:
//   FIR: direct form, 64 taps, Q15 input and taps, 32-bit products with 30
//        fraction bits, a 40-bit accumulator with 30, Q15 output, floor,
//        saturation; frames of 1024.
//   SOS: an eighth-order Butterworth low-pass (cut-off 0.1 of the sample
//        rate) as four sections in direct form II transposed: 16-bit input
//        (Q15), coefficients and scale values (Q13), states, section values
//        and output (Q12), 32-bit products and accumulators (25 fraction
//        bits), floor, wrap; frames of 1024. With logging off (as run) the
//        object filters through its integer kernel; SosPluginGeneral runs
//        the same filter with overflow logging on, through the general
//        fixed-point kernel.
// Prints Msamples/s of each and the ratios to the int64 loop (bar: 10), and
// checks that the int64 loop gives the plug-in's first frame bit for bit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "filter_plugin.h"
#include "sim/model.h"

namespace {

constexpr int kFrame = 1024;
constexpr int kTaps = 64;
constexpr int kSections = 4;


std::vector<std::int16_t> q15Input(unsigned seed, int scaleDown) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(-32768, 32767);
    std::vector<std::int16_t> x(kFrame);
    for (auto& v : x) v = static_cast<std::int16_t>(d(gen) / scaleDown);
    return x;
}

using benchfilter::PluginFilter;

// The plug-in fed one Q15 frame.
PluginFilter pluginFilter(const std::vector<std::string>& dialog, const std::vector<std::int16_t>& x, int logging = 0) {
    sim::SourceSpec src;
    src.dataType = sysobj::host::registerFixptType(true, 16, 15);
    src.frameSize = kFrame;
    src.frameBased = true;
    src.cyclic = true;
    for (std::int16_t v : x) src.re.push_back(v / 32768.0);
    return PluginFilter(src, dialog, logging);
}

std::vector<std::string> baseDialog() {
    std::vector<std::string> d(51, "0");
    d[0] = "1";
    d[3] = "0";
    d[4] = "1";
    d[13] = "1";
    d[14] = "1";
    d[15] = "16";
    d[16] = "15";
    d[49] = "3";  // floor
    return d;
}

// ---- FIR ----------------------------------------------------------------------

struct Fir {
    std::vector<std::int16_t> x = q15Input(7, 1);
    std::vector<std::int16_t> h;
    std::vector<double> hd;
    std::vector<double> xd;
    Fir() {
        std::mt19937 gen(11);
        std::uniform_int_distribution<int> d(-32768, 32767);
        for (int k = 0; k < kTaps; ++k) {
            h.push_back(static_cast<std::int16_t>(d(gen) / 8));
            hd.push_back(h.back() / 32768.0);
        }
        for (std::int16_t v : x) xd.push_back(v / 32768.0);
    }
    std::vector<std::string> dialog() const {
        std::vector<std::string> d = baseDialog();
        d[1] = "1";
        d[2] = "0";
        d[5] = benchfilter::matrixLiteral(hd);
        d[6] = "1";
        d[34] = "0", d[35] = "16", d[36] = "15";
        d[37] = "0", d[38] = "32", d[39] = "30";
        d[40] = "0", d[41] = "40", d[42] = "30";
        d[43] = "4";
        d[46] = "0", d[47] = "16", d[48] = "15";
        d[50] = "2";  // saturate
        return d;
    }
};

const Fir& fir() {
    static const Fir f;
    return f;
}

// The past inputs stand before the frame in one buffer, so each output is
// one plain dot product.
struct FirIntState {
    std::vector<std::int16_t> buf = std::vector<std::int16_t>(kTaps - 1 + kFrame, 0);
};

// y = sat16((sum of (int64) x h) >> 15), states carried across frames.
void firInt64(FirIntState& s, const std::int16_t* x, const std::int16_t* h, std::int16_t* y) {
    std::copy(x, x + kFrame, s.buf.begin() + (kTaps - 1));
    const std::int16_t* newest = s.buf.data() + (kTaps - 1);
    for (int n = 0; n < kFrame; ++n) {
        std::int64_t acc = 0;
        for (int k = 0; k < kTaps; ++k) acc += static_cast<std::int64_t>(newest[n - k]) * h[k];
        const std::int64_t v = acc >> 15;
        y[n] = static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
    }
    std::copy(s.buf.end() - (kTaps - 1), s.buf.end(), s.buf.begin());
}

struct FirDoubleState {
    std::vector<double> buf = std::vector<double>(kTaps - 1 + kFrame, 0.0);
};

void firDouble(FirDoubleState& s, const double* x, const double* h, double* y) {
    std::copy(x, x + kFrame, s.buf.begin() + (kTaps - 1));
    const double* newest = s.buf.data() + (kTaps - 1);
    for (int n = 0; n < kFrame; ++n) {
        double acc = 0.0;
        for (int k = 0; k < kTaps; ++k) acc += newest[n - k] * h[k];
        y[n] = acc;
    }
    std::copy(s.buf.end() - (kTaps - 1), s.buf.end(), s.buf.begin());
}

// ---- Sections -------------------------------------------------------------------

// butter(8, 0.2, output='sos'): b = [1 2 1] in every section (the gain moved
// into the scale values), a1 and a2 per section.
const double kA1[kSections] = {-1.0263514742610553, -1.0868584613628942, -1.219725365124023, -1.451579594247836};
const double kA2[kSections] = {0.26864019099379005, 0.3434309401653659, 0.5076634651740436, 0.794251053241888};
const double kScale[kSections + 1] = {0.0078125, 0.125, 0.25, 0.25, 0.5};

struct Sos {
    std::vector<std::int16_t> x = q15Input(13, 4);
    std::vector<double> xd;
    Sos() {
        for (std::int16_t v : x) xd.push_back(v / 32768.0);
    }
    std::vector<std::string> dialog() const {
        std::vector<double> m;  // 5 x 4, row-major for the literal
        for (int i = 0; i < kSections; ++i) m.push_back(1.0);
        for (int i = 0; i < kSections; ++i) m.push_back(2.0);
        for (int i = 0; i < kSections; ++i) m.push_back(1.0);
        for (double a : kA1) m.push_back(a);
        for (double a : kA2) m.push_back(a);
        std::vector<std::string> d = baseDialog();
        d[1] = "3";
        d[2] = "5";
        d[8] = benchfilter::matrixLiteral(m, 5);
        d[9] = benchfilter::matrixLiteral(std::vector<double>(kScale, kScale + kSections + 1));
        d[34] = "0", d[35] = "16", d[36] = "13", d[17] = "13", d[18] = "13";
        d[37] = "0", d[38] = "32", d[39] = "25";
        d[40] = "0", d[41] = "32", d[42] = "25";
        d[43] = "0", d[44] = "16", d[45] = "12";
        d[22] = "2", d[23] = "16", d[25] = "12", d[27] = "12";
        d[46] = "0", d[47] = "16", d[48] = "12";
        d[50] = "1";  // wrap
        return d;
    }
};

const Sos& sos() {
    static const Sos s;
    return s;
}

// Floor to `to` fraction bits from `from`, then wrap to `bits`.
inline std::int64_t q(std::int64_t v, int from, int to, int bits) {
    v = from >= to ? (v >> (from - to)) : static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << (to - from));
    const int s = 64 - bits;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << s) >> s;
}

// The section filter on integers, in the plug-in's order of operations.
struct SosInt {
    std::int64_t b[3 * kSections], a[2 * kSections], g[kSections + 1];
    std::int64_t s[2 * kSections] = {};
    void frame(const std::int16_t* x, std::int16_t* y) {
        for (int n = 0; n < kFrame; ++n) {
            std::int64_t in = q(q(g[0] * x[n], 28, 25, 32), 25, 12, 16);
            std::int64_t out = 0;
            for (int i = 0; i < kSections; ++i) {
                std::int64_t* st = s + 2 * i;
                std::int64_t num = q(q(st[0], 12, 25, 32) + q(b[3 * i] * in, 25, 25, 32), 25, 25, 32);
                out = q(num, 25, 12, 16);
                num = q(q(st[1], 12, 25, 32) + q(b[3 * i + 1] * in, 25, 25, 32), 25, 25, 32);
                const std::int64_t den = q(num - q(a[2 * i] * out, 25, 25, 32), 25, 25, 32);
                st[0] = q(den, 25, 12, 16);
                num = q(q(b[3 * i + 2] * in, 25, 25, 32) - q(a[2 * i + 1] * out, 25, 25, 32), 25, 25, 32);
                st[1] = q(num, 25, 12, 16);
                in = q(q(g[i + 1] * out, 25, 25, 32), 25, 12, 16);
            }
            y[n] = static_cast<std::int16_t>(q(q(g[kSections] * out, 25, 25, 32), 25, 12, 16));
        }
    }
};

struct SosDouble {
    double s[2 * kSections] = {};
    void frame(const double* x, double* y) {
        for (int n = 0; n < kFrame; ++n) {
            double in = kScale[0] * x[n];
            double out = 0.0;
            for (int i = 0; i < kSections; ++i) {
                double* st = s + 2 * i;
                out = st[0] + in;
                st[0] = st[1] + 2.0 * in - kA1[i] * out;
                st[1] = in - kA2[i] * out;
                in = kScale[i + 1] * out;
            }
            y[n] = kScale[kSections] * out;
        }
    }
};

// The integer coefficients the plug-in holds (its run-time parameters).
SosInt sosIntFrom(sim::Block& block) {
    SosInt f;
    const std::vector<double> num = block.runTimeParamValues(1);
    const std::vector<double> den = block.runTimeParamValues(2);
    const std::vector<double> g = block.runTimeParamValues(3);
    for (int i = 0; i < 3 * kSections; ++i) f.b[i] = static_cast<std::int64_t>(num[static_cast<std::size_t>(i)] * 8192.0);
    for (int i = 0; i < 2 * kSections; ++i) f.a[i] = static_cast<std::int64_t>(den[static_cast<std::size_t>(i)] * 8192.0);
    for (int i = 0; i <= kSections; ++i) f.g[i] = static_cast<std::int64_t>(g[static_cast<std::size_t>(i)] * 8192.0);
    return f;
}

// ---- Benchmarks -------------------------------------------------------------------

void FirPlugin(benchmark::State& state) {
    PluginFilter f = pluginFilter(fir().dialog(), fir().x);
    for (auto _ : state) f.step();
    state.SetItemsProcessed(state.iterations() * kFrame);
}
BENCHMARK(FirPlugin);

void FirInt64(benchmark::State& state) {
    FirIntState s;
    std::vector<std::int16_t> y(kFrame);
    for (auto _ : state) {
        firInt64(s, fir().x.data(), fir().h.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
}
BENCHMARK(FirInt64);

void FirDouble(benchmark::State& state) {
    FirDoubleState s;
    std::vector<double> y(kFrame);
    for (auto _ : state) {
        firDouble(s, fir().xd.data(), fir().hd.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
}
BENCHMARK(FirDouble);

void SosPlugin(benchmark::State& state) {
    PluginFilter f = pluginFilter(sos().dialog(), sos().x);
    for (auto _ : state) f.step();
    state.SetItemsProcessed(state.iterations() * kFrame);
}
BENCHMARK(SosPlugin);

// Overflow logging on: the object keeps its general fixed-point kernel.
void SosPluginGeneral(benchmark::State& state) {
    PluginFilter f = pluginFilter(sos().dialog(), sos().x, 2);
    for (auto _ : state) f.step();
    state.SetItemsProcessed(state.iterations() * kFrame);
}
BENCHMARK(SosPluginGeneral);

void SosInt64(benchmark::State& state) {
    PluginFilter f = pluginFilter(sos().dialog(), sos().x);
    SosInt s = sosIntFrom(f.block());
    std::vector<std::int16_t> y(kFrame);
    for (auto _ : state) {
        s.frame(sos().x.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
}
BENCHMARK(SosInt64);

void SosDoubleLoop(benchmark::State& state) {
    SosDouble s;
    std::vector<double> y(kFrame);
    for (auto _ : state) {
        s.frame(sos().xd.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrame);
}
BENCHMARK(SosDoubleLoop);

// Keeps each benchmark's best time over the repetitions.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const double perFrame = r.GetAdjustedRealTime();  // ns per iteration (one frame)
            const std::string name = r.run_name.function_name;
            auto it = best_.find(name);
            if (it == best_.end() || perFrame < it->second) best_[name] = perFrame;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printTable() const {
        std::printf("\n%-16s %14s %18s\n", "filter", "Msamples/s", "time / int64 loop");
        for (const char* family : {"Fir", "Sos"}) {
            const auto base = best_.find(std::string(family) + "Int64");
            for (const char* kind : {"Plugin", "PluginGeneral", "Int64", "Double", "DoubleLoop"}) {
                const auto it = best_.find(std::string(family) + kind);
                if (it == best_.end() || base == best_.end()) continue;
                std::printf("%-16s %14.2f %18.2f\n", it->first.c_str(), kFrame / it->second * 1e3,
                            it->second / base->second);
            }
        }
        std::printf("bar: the plug-in within 10x of the int64 loop (SosPluginGeneral: overflow logging on, the\n"
                    "general fixed-point kernel)\n");
    }

private:
    std::map<std::string, double> best_;
};

// The int64 loops compute what the plug-in computes: its first frame.
void checkIntegerLoops() {
    {
        PluginFilter f = pluginFilter(fir().dialog(), fir().x);
        FirIntState s;
        std::vector<std::int16_t> y(kFrame);
        firInt64(s, fir().x.data(), fir().h.data(), y.data());
        int diff = 0;
        for (int n = 0; n < kFrame; ++n) diff += f.firstFrame()[static_cast<std::size_t>(n)] != y[n] / 32768.0;
        std::printf("FIR int64 loop against the plug-in's first frame: %d samples differ\n", diff);
    }
    {
        PluginFilter f = pluginFilter(sos().dialog(), sos().x);
        SosInt s = sosIntFrom(f.block());
        std::vector<std::int16_t> y(kFrame);
        s.frame(sos().x.data(), y.data());
        int diff = 0;
        for (int n = 0; n < kFrame; ++n) diff += f.firstFrame()[static_cast<std::size_t>(n)] != y[n] / 4096.0;
        std::printf("SOS int64 loop against the plug-in's first frame: %d samples differ\n", diff);
        PluginFilter general = pluginFilter(sos().dialog(), sos().x, 2);
        diff = 0;
        for (int n = 0; n < kFrame; ++n) diff += general.firstFrame()[static_cast<std::size_t>(n)] != y[n] / 4096.0;
        std::printf("SOS int64 loop against the general kernel's first frame: %d samples differ\n", diff);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    if (argc == 1) args.push_back(repetitions.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    checkIntegerLoops();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
