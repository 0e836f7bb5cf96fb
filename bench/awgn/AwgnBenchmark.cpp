// AWGN channel, mode 2 (Es/No 10 dB), complex double, frames of 4096
// samples with the noise drawn beforehand: the plug-in's mdlOutputs in the
// simulator, IT++'s AWGN_Channel (which draws its own noise) and a plain
// loop y = x + s n over the same buffers. Prints Msamples/s; compare the
// ratios of one run. On a shared machine compare medians of interleaved
// runs: --benchmark_repetitions=9 --benchmark_min_time=0.2
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "libyx/literal.h"
#include "sim/model.h"

#ifdef CORVAN_HAVE_ITPP
#include <itpp/itcomm.h>
#endif

namespace {

constexpr int kFrame = 4096;

struct Buffers {
    std::vector<double> xr, xi, nr, ni;
    Buffers() {
        std::mt19937 rng(4096);
        std::normal_distribution<double> g(0.0, 1.0);
        for (auto* v : {&xr, &xi, &nr, &ni}) {
            v->resize(kFrame);
            for (double& x : *v) x = g(rng);
        }
    }
};

const Buffers& buffers() {
    static const Buffers b;
    return b;
}

void setRate(benchmark::State& state) {
    state.counters["Msamples/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrame * 1e-6, benchmark::Counter::kIsRate);
}

void BM_PluginOutputs(benchmark::State& state) {
    std::vector<sim::ArrayPtr> params;
    for (const char* literal : {"2", "0", "10", "0", "1", "1", "1", "1", "1", "0"}) {
        params.emplace_back(yx::parseLiteral(literal));
    }
    sim::Model model("bench");
    auto source = [](const std::vector<double>& re, const std::vector<double>& im) {
        sim::SourceSpec s;
        s.re = re;
        s.im = im;
        s.complex = true;
        s.frameSize = kFrame;
        s.frameBased = true;
        s.cyclic = true;
        s.period = kFrame;  // element period 1 = the symbol period
        return s;
    };
    model.addSource("x", source(buffers().xr, buffers().xi));
    model.addSource("n", source(buffers().nr, buffers().ni));
    sim::Block& awgn = model.addBlock("awgn", "blkgaussnoise", std::move(params));
    sim::SinkSpec quiet;
    quiet.keep = false;
    model.addSink("y", quiet);
    sim::SourceSpec v;
    v.re = {0.0};
    model.addSource("v", v);
    model.connect("x", 0, "awgn", 0);
    model.connect("n", 0, "awgn", 1);
    model.connect("v", 0, "awgn", 2);
    model.connect("awgn", 0, "y", 0);
    model.step();
    const sysobj::OutputsFcn outputs = awgn.callbacks().outputs;
    SysObjAdaptorSFun* record = awgn.record();
    for (auto _ : state) {
        outputs(record, 0);
        benchmark::ClobberMemory();
    }
    if (!awgn.messages().empty()) state.SkipWithError("the channel reported a message");
    setRate(state);
}

void BM_PlainLoop(benchmark::State& state) {
    const Buffers& b = buffers();
    std::vector<double> x(2 * kFrame), n(2 * kFrame), y(2 * kFrame);
    for (int k = 0; k < kFrame; ++k) {
        x[2 * k] = b.xr[k];
        x[2 * k + 1] = b.xi[k];
        n[2 * k] = b.nr[k];
        n[2 * k + 1] = b.ni[k];
    }
    const double s = std::sqrt(0.1);
    for (auto _ : state) {
        for (int k = 0; k < 2 * kFrame; ++k) y[k] = n[k] * s + x[k];
        benchmark::ClobberMemory();
    }
    setRate(state);
}

BENCHMARK(BM_PluginOutputs);
BENCHMARK(BM_PlainLoop);

#ifdef CORVAN_HAVE_ITPP
void BM_ItppAwgnChannel(benchmark::State& state) {
    const Buffers& b = buffers();
    itpp::cvec x(kFrame);
    for (int k = 0; k < kFrame; ++k) x(k) = std::complex<double>(b.xr[k], b.xi[k]);
    itpp::AWGN_Channel channel(0.2);  // variance of both parts together
    for (auto _ : state) {
        itpp::cvec y = channel(x);
        benchmark::DoNotOptimize(y._data());
    }
    setRate(state);
}
BENCHMARK(BM_ItppAwgnChannel);
#endif

}  // namespace

BENCHMARK_MAIN();
