// Floating-point direct-form FIR through the filter plug-in (its exported
// mdlOutputs, called on a block the simulator has started): 64 real taps,
// one channel, frames of 4096 samples, for complex single and for real
// double input. Beside it, in the same run:
//   - a plain scalar loop of the same precision and order of operations
//     (y = h0 x + h1 x(-1) + ... + h63 x(-63), left to right), which must
//     give the plug-in's first frame bit for bit;
//   - complex single: liquid-dsp's firfilt_crcf and VOLK's
//     volk_32fc_32f_dot_prod_32fc called once per output (both reassociate
//     their sums, so their bits differ).
// Prints Msamples/s and the ratios. The bar: at least the plain loop, and
// liquid in the complex single case; the goal: VOLK's rate.
#include <benchmark/benchmark.h>

#include <complex>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifdef CORVAN_HAVE_LIQUID
#include <liquid/liquid.h>
#endif
#ifdef CORVAN_HAVE_VOLK
#include <volk/volk.h>
#endif

#include "libyx/literal.h"
#include "rate_table.h"
#include "sim/model.h"

namespace {

constexpr int kFrame = 4096;
constexpr int kTaps = 64;

const std::vector<double>& taps() {
    static const std::vector<double> h = [] {
        std::mt19937 gen(5);
        std::normal_distribution<double> d(0.0, 0.2);
        std::vector<double> v(kTaps);
        for (double& e : v) e = d(gen);
        return v;
    }();
    return h;
}

// Two frames of samples (the second frame's history is the first's tail).
const std::vector<double>& samples() {
    static const std::vector<double> x = [] {
        std::mt19937 gen(6);
        std::normal_distribution<double> d(0.0, 1.0);
        std::vector<double> v(4 * kFrame);
        for (double& e : v) e = d(gen);
        return v;
    }();
    return x;
}

std::string literal(const std::vector<double>& v) {
    std::ostringstream s;
    s.precision(17);
    s << "[";
    for (double e : v) s << e << " ";
    s << "]";
    return s.str();
}

std::vector<std::string> dialog() {
    std::vector<std::string> d(51, "0");
    d[0] = "1";  // coefficients from the dialog
    d[1] = "1";  // FIR
    d[2] = "0";  // direct form
    d[4] = "1";
    d[5] = literal(taps());
    d[6] = "1";
    d[7] = "0.5";
    d[8] = "[1; 0; 0; 0; 0]";
    d[9] = "[1 1]";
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

// A started filter block (complex single or real double input); step()
// runs its mdlOutputs once on the frame the source gave it.
class PluginFilter {
public:
    explicit PluginFilter(bool complexSingle) {
        sim::SourceSpec src;
        src.dataType = complexSingle ? 1 : 0;
        src.complex = complexSingle;
        src.frameSize = kFrame;
        src.frameBased = true;
        src.cyclic = true;
        const std::vector<double>& x = samples();
        src.re.assign(x.begin(), x.begin() + kFrame);
        if (complexSingle) src.im.assign(x.begin() + kFrame, x.begin() + 2 * kFrame);
        model_.addSource("src", src);
        std::vector<sim::ArrayPtr> params;
        for (const std::string& p : dialog()) params.emplace_back(yx::parseLiteral(p));
        model_.addBlock("filt", "blkdiffeq", std::move(params));
        sim::SinkSpec sink;
        sink.keep = false;
        model_.addSink("snk", sink);
        model_.connect("src", 0, "filt", 0);
        model_.connect("filt", 0, "snk", 0);
        model_.step();
        block_ = &model_.block("filt");
        first_ = block_->outputValues(0);
    }
    void step() { block_->callbacks().outputs(block_->record(), 0); }
    // The first frame, interleaved (re, im) when complex.
    const std::vector<double>& firstFrame() const { return first_; }

private:
    sim::Model model_;
    sim::Block* block_ = nullptr;
    std::vector<double> first_;
};

// The plain loop: a linear history of kTaps - 1 samples ahead of the frame,
// each output summed left to right.
template <class S, class H>
struct PlainFir {
    std::vector<H> h;
    std::vector<S> buf = std::vector<S>(kTaps - 1 + kFrame);
    PlainFir() {
        for (double t : taps()) h.push_back(static_cast<H>(t));
    }
    void frame(const S* x, S* y) {
        std::copy(x, x + kFrame, buf.begin() + (kTaps - 1));
        const S* cur = buf.data() + (kTaps - 1);
        for (int n = 0; n < kFrame; ++n) {
            S acc = h[0] * cur[n];
            for (int k = 1; k < kTaps; ++k) acc = acc + h[static_cast<std::size_t>(k)] * cur[n - k];
            y[n] = acc;
        }
        std::copy(buf.end() - (kTaps - 1), buf.end(), buf.begin());
    }
};

// Complex single samples as a plain struct, summed part by part in the
// kernels' order (a real tap scales each part).
struct CF {
    float re, im;
};
inline CF operator*(float h, CF x) { return {h * x.re, h * x.im}; }
inline CF operator+(CF a, CF b) { return {a.re + b.re, a.im + b.im}; }

std::vector<CF> complexInput() {
    const std::vector<double>& x = samples();
    std::vector<CF> v(kFrame);
    for (int n = 0; n < kFrame; ++n) v[static_cast<std::size_t>(n)] = {static_cast<float>(x[static_cast<std::size_t>(n)]), static_cast<float>(x[static_cast<std::size_t>(kFrame + n)])};
    return v;
}

template <class Body>
void rate(benchmark::State& state, Body body) {
    for (auto _ : state) body();
    state.counters["Msamples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame * 1e-6, benchmark::Counter::kIsRate);
}

void FirPluginComplexSingle(benchmark::State& state) {
    PluginFilter f(true);
    rate(state, [&] { f.step(); });
}
BENCHMARK(FirPluginComplexSingle);

void FirPlainComplexSingle(benchmark::State& state) {
    PlainFir<CF, float> p;
    const std::vector<CF> x = complexInput();
    std::vector<CF> y(kFrame);
    rate(state, [&] {
        p.frame(x.data(), y.data());
        benchmark::DoNotOptimize(y.data());
    });
}
BENCHMARK(FirPlainComplexSingle);

void FirPluginRealDouble(benchmark::State& state) {
    PluginFilter f(false);
    rate(state, [&] { f.step(); });
}
BENCHMARK(FirPluginRealDouble);

void FirPlainRealDouble(benchmark::State& state) {
    PlainFir<double, double> p;
    std::vector<double> y(kFrame);
    rate(state, [&] {
        p.frame(samples().data(), y.data());
        benchmark::DoNotOptimize(y.data());
    });
}
BENCHMARK(FirPlainRealDouble);

#ifdef CORVAN_HAVE_LIQUID
void FirLiquidComplexSingle(benchmark::State& state) {
    std::vector<float> h;
    for (double t : taps()) h.push_back(static_cast<float>(t));
    firfilt_crcf q = firfilt_crcf_create(h.data(), kTaps);
    const std::vector<CF> x = complexInput();
    std::vector<std::complex<float>> in(kFrame), out(kFrame);
    for (int n = 0; n < kFrame; ++n) in[static_cast<std::size_t>(n)] = {x[static_cast<std::size_t>(n)].re, x[static_cast<std::size_t>(n)].im};
    rate(state, [&] {
        firfilt_crcf_execute_block(q, reinterpret_cast<liquid_float_complex*>(in.data()), kFrame,
                                   reinterpret_cast<liquid_float_complex*>(out.data()));
        benchmark::DoNotOptimize(out.data());
    });
    firfilt_crcf_destroy(q);
}
BENCHMARK(FirLiquidComplexSingle);
#endif

#ifdef CORVAN_HAVE_VOLK
// One dot product per output over a linear history, taps reversed so that
// the product runs forward in time.
void FirVolkComplexSingle(benchmark::State& state) {
    // The taps in VOLK's own aligned memory: its unaligned kernel still
    // loads the real vector with aligned instructions.
    auto* hr = static_cast<float*>(volk_malloc(kTaps * sizeof(float), volk_get_alignment()));
    for (int k = 0; k < kTaps; ++k) hr[k] = static_cast<float>(taps()[static_cast<std::size_t>(kTaps - 1 - k)]);
    const std::vector<CF> x = complexInput();
    std::vector<lv_32fc_t> buf(kTaps - 1 + kFrame), out(kFrame);
    rate(state, [&] {
        for (int n = 0; n < kFrame; ++n) buf[static_cast<std::size_t>(kTaps - 1 + n)] = lv_cmake(x[static_cast<std::size_t>(n)].re, x[static_cast<std::size_t>(n)].im);
        for (int n = 0; n < kFrame; ++n) volk_32fc_32f_dot_prod_32fc_u(&out[static_cast<std::size_t>(n)], &buf[static_cast<std::size_t>(n)], hr, kTaps);
        std::copy(buf.end() - (kTaps - 1), buf.end(), buf.begin());
        benchmark::DoNotOptimize(out.data());
    });
    volk_free(hr);
}
BENCHMARK(FirVolkComplexSingle);
#endif

// The plain loops against the plug-ins' first frames, bit for bit.
void checkPlainLoops() {
    PluginFilter fc(true);
    PlainFir<CF, float> pc;
    const std::vector<CF> x = complexInput();
    std::vector<CF> yc(kFrame);
    pc.frame(x.data(), yc.data());
    int diff = 0;
    for (int n = 0; n < kFrame; ++n) {
        diff += static_cast<float>(fc.firstFrame()[static_cast<std::size_t>(2 * n)]) != yc[static_cast<std::size_t>(n)].re;
        diff += static_cast<float>(fc.firstFrame()[static_cast<std::size_t>(2 * n + 1)]) != yc[static_cast<std::size_t>(n)].im;
    }
    std::printf("complex single plain loop against the plug-in's first frame: %d values differ\n", diff);
    PluginFilter fd(false);
    PlainFir<double, double> pd;
    std::vector<double> yd(kFrame);
    pd.frame(samples().data(), yd.data());
    diff = 0;
    for (int n = 0; n < kFrame; ++n) diff += fd.firstFrame()[static_cast<std::size_t>(n)] != yd[static_cast<std::size_t>(n)];
    std::printf("real double plain loop against the plug-in's first frame: %d values differ\n", diff);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    checkPlainLoops();
    benchtable::RateReporter reporter("Msamples/s");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates("64-tap FIR, direct form, frames of 4096");
    reporter.printRatio("plug-in / plain loop (complex single)", "FirPluginComplexSingle", "FirPlainComplexSingle", 1.0);
    reporter.printRatio("plug-in / liquid firfilt_crcf", "FirPluginComplexSingle", "FirLiquidComplexSingle", 1.0);
    reporter.printRatio("plug-in / VOLK dot product per output", "FirPluginComplexSingle", "FirVolkComplexSingle", 1.0);
    reporter.printRatio("plug-in / plain loop (real double)", "FirPluginRealDouble", "FirPlainRealDouble", 1.0);
    benchmark::Shutdown();
    return 0;
}
