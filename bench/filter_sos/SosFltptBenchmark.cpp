// Floating-point second-order sections through the filter plug-in (its
// exported mdlOutputs, called on a block the simulator has started): an
// eighth-order Butterworth low-pass (cut-off 0.1 of the sample rate) as four
// sections in direct form II transposed, real double, one channel, frames
// of 4096 samples. Beside it, in the same run:
//   - a plain loop of the same cascade in the same order of operations,
//     which must give the plug-in's first frame bit for bit;
//   - liquid-dsp's iirfilt_rrrf created from the same sections (single
//     precision; the scale values folded into the numerators).
// Prints Msamples/s and the ratios to the plain loop. The bar: the plug-in
// at least at the plain loop's rate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef CORVAN_HAVE_LIQUID
#include <liquid/liquid.h>
#endif

#include "filter_plugin.h"
#include "rate_table.h"

namespace {

constexpr int kFrame = 4096;
constexpr int kSections = 4;

// butter(8, 0.2, output='sos'): b = [1 2 1] in every section (the gain in
// the scale values), a1 and a2 per section.
const double kA1[kSections] = {-1.0263514742610553, -1.0868584613628942, -1.219725365124023, -1.451579594247836};
const double kA2[kSections] = {0.26864019099379005, 0.3434309401653659, 0.5076634651740436, 0.794251053241888};
const double kScale[kSections + 1] = {0.0078125, 0.125, 0.25, 0.25, 0.5};

const std::vector<double>& input() {
    static const std::vector<double> x = [] {
        std::mt19937 gen(13);
        std::normal_distribution<double> d(0.0, 1.0);
        std::vector<double> v(kFrame);
        for (double& e : v) e = d(gen);
        return v;
    }();
    return x;
}

std::vector<std::string> dialog() {
    std::vector<double> m;  // 5 x 4, row-major for the literal
    for (int i = 0; i < kSections; ++i) m.push_back(1.0);
    for (int i = 0; i < kSections; ++i) m.push_back(2.0);
    for (int i = 0; i < kSections; ++i) m.push_back(1.0);
    for (double a : kA1) m.push_back(a);
    for (double a : kA2) m.push_back(a);
    std::vector<std::string> d(51, "0");
    d[0] = "1";  // coefficients from the dialog
    d[1] = "3";  // second-order sections
    d[2] = "5";  // direct form II transposed
    d[4] = "1";
    d[8] = benchfilter::matrixLiteral(m, 5);
    d[9] = benchfilter::matrixLiteral(std::vector<double>(kScale, kScale + kSections + 1));
    d[13] = "1";  // frame-based
    d[14] = "1", d[15] = "16", d[16] = "15";
    // Fixed-point settings the dialog check reads (unused on this path).
    d[34] = "0", d[35] = "16", d[36] = "13", d[17] = "13", d[18] = "13";
    d[37] = "0", d[38] = "32", d[39] = "25";
    d[40] = "0", d[41] = "32", d[42] = "25";
    d[43] = "0", d[44] = "16", d[45] = "12";
    d[22] = "2", d[23] = "16", d[25] = "12", d[27] = "12";
    d[46] = "0", d[47] = "16", d[48] = "12";
    d[49] = "3", d[50] = "1";
    return d;
}

benchfilter::PluginFilter pluginFilter() {
    sim::SourceSpec src;
    src.dataType = 0;  // double
    src.frameSize = kFrame;
    src.frameBased = true;
    src.cyclic = true;
    src.re = input();
    return benchfilter::PluginFilter(src, dialog());
}

// The cascade as a plain loop over coefficient arrays: y = s1 + b0·x,
// s1 = (s2 + b1·x) − a1·y, s2 = b2·x − a2·y, then the next scale value; the
// same order as the block. Like the block, it learns the number of sections
// at run time (the compiler may not unroll the section loop on a constant).
struct PlainCascade {
    double b[3 * kSections], a[2 * kSections], g[kSections + 1];
    double s[2 * kSections] = {};
    int sections = kSections;
    PlainCascade() {
        benchmark::DoNotOptimize(sections);
        for (int i = 0; i < kSections; ++i) {
            b[3 * i] = 1.0, b[3 * i + 1] = 2.0, b[3 * i + 2] = 1.0;
            a[2 * i] = kA1[i], a[2 * i + 1] = kA2[i];
        }
        for (int i = 0; i <= kSections; ++i) g[i] = kScale[i];
    }
    void frame(const double* x, double* y) {
        for (int n = 0; n < kFrame; ++n) {
            double in = x[n] * g[0];
            for (int i = 0; i < sections; ++i) {
                double* st = s + 2 * i;
                const double* bi = b + 3 * i;
                const double* ai = a + 2 * i;
                const double out = st[0] + bi[0] * in;
                st[0] = st[1] + bi[1] * in;
                st[0] = st[0] - ai[0] * out;
                st[1] = bi[2] * in;
                st[1] = st[1] - ai[1] * out;
                in = out * g[i + 1];
            }
            y[n] = in;
        }
    }
};

void SosPlugin(benchmark::State& state) {
    benchfilter::PluginFilter f = pluginFilter();
    for (auto _ : state) f.step();
    state.counters["Msamples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame * 1e-6, benchmark::Counter::kIsRate);
}
BENCHMARK(SosPlugin);

void SosPlainLoop(benchmark::State& state) {
    PlainCascade c;
    std::vector<double> y(kFrame);
    for (auto _ : state) {
        c.frame(input().data(), y.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["Msamples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame * 1e-6, benchmark::Counter::kIsRate);
}
BENCHMARK(SosPlainLoop);

#ifdef CORVAN_HAVE_LIQUID
void SosLiquid(benchmark::State& state) {
    std::vector<float> b, a;
    for (int i = 0; i < kSections; ++i) {
        const double g = kScale[i + 1] * (i == 0 ? kScale[0] : 1.0);
        b.insert(b.end(), {static_cast<float>(g), static_cast<float>(2.0 * g), static_cast<float>(g)});
        a.insert(a.end(), {1.0f, static_cast<float>(kA1[i]), static_cast<float>(kA2[i])});
    }
    iirfilt_rrrf q = iirfilt_rrrf_create_sos(b.data(), a.data(), kSections);
    std::vector<float> x(input().begin(), input().end()), y(kFrame);
    for (auto _ : state) {
        for (int n = 0; n < kFrame; ++n)
            iirfilt_rrrf_execute(q, x[static_cast<std::size_t>(n)], &y[static_cast<std::size_t>(n)]);
        benchmark::DoNotOptimize(y.data());
    }
    iirfilt_rrrf_destroy(q);
    state.counters["Msamples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame * 1e-6, benchmark::Counter::kIsRate);
}
BENCHMARK(SosLiquid);
#endif

void checkPlainLoop() {
    benchfilter::PluginFilter f = pluginFilter();
    PlainCascade c;
    std::vector<double> y(kFrame);
    c.frame(input().data(), y.data());
    int diff = 0;
    for (int n = 0; n < kFrame; ++n)
        diff += f.firstFrame()[static_cast<std::size_t>(n)] != y[static_cast<std::size_t>(n)];
    std::printf("plain loop against the plug-in's first frame: %d samples differ\n", diff);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    checkPlainLoop();
    benchtable::RateReporter reporter("Msamples/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates("8th-order low-pass, 4 sections, DF2T");
    reporter.printRatio("plug-in (double) / plain loop (double)", "SosPlugin", "SosPlainLoop", 1.0);
    reporter.printRatio("plug-in (double) / liquid iirfilt_rrrf (single)", "SosPlugin", "SosLiquid", 0.0);
    benchmark::Shutdown();
    return 0;
}
