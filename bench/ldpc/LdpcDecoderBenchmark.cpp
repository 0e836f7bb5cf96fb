// The LDPC decoder plug-in (mdlOutputs through the simulator) against IT++'s
// LDPC_Code::bp_decode on the same frames: the rate-1/2 (3,6)-regular code
// of length 4000 that IT++ builds, BPSK over AWGN at 1.5 and 2.0 dB, at most
// 50 iterations with early stop, 300 frames per point. Each benchmark
// reports information Mbit/s, average iterations, frame errors and
// nanoseconds per edge-iteration; the table at the end gives the ratios of
// the information rates measured in this run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ItppLdpc.h"
#include "SimDecoder.h"

namespace {

// One benchmark iteration decodes this many frames, so the iteration and error totals handed to
// report() are sums over 300 frames.
constexpr int kFrames = 300;
constexpr int kMaxIterations = 50;

// Built on the first call and shared by reference, so both decoders run on the same parity-check
// structure. Both benchmarks call it before their timed loop, which keeps the construction out of
// the measurement.
const LdpcTestCode& code() {
    static const LdpcTestCode c = itppRegularCode(4000, 3, 6, 4000);
    return c;
}

// kFrames frames of the all-zero codeword's LLRs at Eb/N0 = dB.
const std::vector<double>& frames(double dB) {
    // Keyed by the exact double. That works because both benchmarks derive dB as range / 10.0, so
    // 15 gives the same 1.5 in each. Map nodes do not move, so a reference returned earlier stays
    // valid when another point is added.
    static std::map<double, std::vector<double>> cache;
    auto it = cache.find(dB);
    if (it != cache.end()) return it->second;
    const LdpcTestCode& c = code();
    const double rate = static_cast<double>(c.N - c.M) / c.N;
    // Eb/N0 is per information bit, hence the rate in the denominator. With rate 0.5, 1.5 dB gives
    // 1 / 10^0.15, about 0.708, and 2.0 dB about 0.631.
    const double sigma2 = 1.0 / (2.0 * rate * std::pow(10.0, dB / 10.0));
    // The seed follows the operating point (15 or 20), so repeated runs decode identical noise.
    std::mt19937 rng(static_cast<unsigned>(dB * 10));
    std::normal_distribution<double> noise(0.0, std::sqrt(sigma2));
    std::vector<double> llrs(static_cast<size_t>(kFrames) * static_cast<size_t>(c.N));
    // Bit 0 is sent as +1, and the LLR of a received y is 2y / sigma2. A positive value therefore
    // favours 0, and a decoded 1 is an error.
    for (double& l : llrs) l = 2.0 * (1.0 + noise(rng)) / sigma2;
    return cache.emplace(dB, std::move(llrs)).first->second;
}

// Expects the totals of one pass over the frames, not of the whole run. Multiplying by
// state.iterations() is right because each pass decodes the same set.
void report(benchmark::State& state, double iterations, int frameErrors) {
    const LdpcTestCode& c = code();
    const double infoBits = static_cast<double>(state.iterations()) * kFrames * (c.N - c.M);
    state.counters["info_Mbps"] = benchmark::Counter(infoBits / 1e6, benchmark::Counter::kIsRate);
    state.counters["avg_iterations"] = iterations / kFrames;
    state.counters["frame_errors"] = frameErrors;
    // Counted in units of 1e9 and inverted after division by time, the rate reads as nanoseconds:
    // 2e9 edge-iterations in 4 s give 0.5 per second, inverted 2 ns.
    const double edgeIterations = static_cast<double>(state.iterations()) * iterations * c.edges();
    state.counters["ns_per_edge_iteration"] =
        benchmark::Counter(edgeIterations / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Plugin(benchmark::State& state) {
    const double dB = static_cast<double>(state.range(0)) / 10.0;
    const LdpcTestCode& c = code();
    DecoderDialog d;
    d.maxIterations = kMaxIterations;
    d.earlyStop = 1;
    d.iterationOutput = 1;
    auto model = std::make_unique<sim::Model>("ldpc_bench");
    sim::SourceSpec source;
    source.re = frames(dB);
    source.frameSize = c.N;
    source.frameBased = true;
    // The source holds kFrames codewords and wraps round, so any 300 consecutive steps cover the
    // same set of frames.
    source.cyclic = true;
    model->addSource("llr", source);
    model->addBlock("dec", "blkparityiter", sim::literalParams(d.literals(c)));
    model->connect("llr", 0, "dec", 0);
    sim::SinkSpec quiet;
    quiet.keep = false;
    model->addSink("bits", quiet);
    model->addSink("count", quiet);
    model->connect("dec", 0, "bits", 0);
    model->connect("dec", 1, "count", 0);
    model->initialize();
    sim::Block& dec = model->block("dec");
    double iterations = 0;
    int errors = 0;
    for (auto _ : state) {
        // Restarted on each pass, so that report() receives the totals of the last pass alone.
        iterations = 0;
        errors = 0;
        for (int f = 0; f < kFrames; ++f) {
            model->step();
            const auto* bits = static_cast<const double*>(static_cast<const void*>(dec.output(0).buffer.data()));
            const auto* count = static_cast<const double*>(static_cast<const void*>(dec.output(1).buffer.data()));
            iterations += count[0];
            bool failed = false;
            // A frame counts as one error however many of its bits are wrong.
            for (int n = 0; n < c.N; ++n) failed = failed || bits[n] != 0.0;
            errors += failed ? 1 : 0;
        }
    }
    report(state, iterations, errors);
}

void BM_Itpp(benchmark::State& state) {
    const double dB = static_cast<double>(state.range(0)) / 10.0;
    const LdpcTestCode& c = code();
    ItppLdpc itpp(c, kMaxIterations);
    const std::vector<double>& llrs = frames(dB);
    // The LLRs are converted to IT++ vectors before the timed loop, so the copying does not count
    // against IT++.
    std::vector<itpp::vec> in(kFrames, itpp::vec(c.N));
    for (int f = 0; f < kFrames; ++f) {
        for (int n = 0; n < c.N; ++n) in[static_cast<size_t>(f)][n] = llrs[static_cast<size_t>(f * c.N + n)];
    }
    double iterations = 0;
    int errors = 0;
    itpp::bvec bits;
    for (auto _ : state) {
        iterations = 0;
        errors = 0;
        for (int f = 0; f < kFrames; ++f) {
            // IT++ returns the iteration count negated when decoding ends without a valid
            // codeword; the absolute value lets such frames add their iterations too.
            iterations += std::abs(itpp.decode(in[static_cast<size_t>(f)], bits));
            errors += bits == itpp::zeros_b(c.N) ? 0 : 1;
        }
    }
    report(state, iterations, errors);
}

// The arguments are tenths of a dB. MinTime(2.0) becomes part of the benchmark's name, which
// printRatios() spells out, so the two must change together.
BENCHMARK(BM_Plugin)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Itpp)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the information rate of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const auto it = r.counters.find("info_Mbps");
            // The counter has already been divided by time here. Repetitions under the same name
            // overwrite each other, so the last one remains.
            if (it != r.counters.end()) rates_[r.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        for (const char* point : {"15", "20"}) {
            const auto plugin = rates_.find(std::string("BM_Plugin/") + point + "/min_time:2.000");
            const auto itpp = rates_.find(std::string("BM_Itpp/") + point + "/min_time:2.000");
            // A point is left out when a command-line filter kept either benchmark from running.
            if (plugin == rates_.end() || itpp == rates_.end()) continue;
            std::printf("%s dB: plug-in %.3f Mbit/s, IT++ %.3f Mbit/s, ratio %.2f\n", point[0] == '1' ? "1.5" : "2.0",
                        plugin->second, itpp->second, plugin->second / itpp->second);
        }
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
