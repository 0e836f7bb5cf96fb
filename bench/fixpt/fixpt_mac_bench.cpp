// The inner loop of a 16-bit FIR filter: acc += x[k] * h[k], with Q15
// samples and coefficients, products in 32 bits (Q30) and a 40-bit
// accumulator, through Fixpt values (views over the sample and coefficient
// arrays, an own-storage accumulator) and on plain int32.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "velnumeric/velnumeric.h"

namespace {

constexpr int kTaps = 1024;

struct Data {
    std::vector<std::int16_t> x, h;
    Data() : x(kTaps), h(kTaps)
    {
        std::mt19937 gen(1);
        std::uniform_int_distribution<int> d(-32768, 32767);
        for (int k = 0; k < kTaps; ++k) {
            x[k] = static_cast<std::int16_t>(d(gen));
            h[k] = static_cast<std::int16_t>(d(gen) / 64);  // keeps the sum in range
        }
    }
};

const Data& data()
{
    static const Data d;
    return d;
}

void Int32Mac(benchmark::State& state)
{
    const std::int16_t* x = data().x.data();
    const std::int16_t* h = data().h.data();
    for (auto _ : state) {
        std::int32_t acc = 0;
        for (int k = 0; k < kTaps; ++k) acc += static_cast<std::int32_t>(x[k]) * h[k];
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kTaps);
}

// The same loop kept scalar: one multiply-accumulate per step, as the
// Fixpt loop does.
__attribute__((optimize("no-tree-vectorize"))) void Int32MacScalar(benchmark::State& state)
{
    const std::int16_t* x = data().x.data();
    const std::int16_t* h = data().h.data();
    for (auto _ : state) {
        std::int32_t acc = 0;
        for (int k = 0; k < kTaps; ++k) acc += static_cast<std::int32_t>(x[k]) * h[k];
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kTaps);
}

VELDSPFixpt::DSPDataAttributesHandle q15(const char* label, int rounding, int overflow)
{
    return VELDSPFixpt::DSPDataAttributesHandle({.wordLength = 16, .fracLength = 15, .prodWordLength = 32,
                                                 .prodFracLength = 30, .accumWordLength = 40, .accumFracLength = 30,
                                                 .overflow = static_cast<fxpModeOverflow_tag>(overflow),
                                                 .rounding = static_cast<fxpModeRounding_tag>(rounding),
                                                 .label = label});
}

void FixptMac(benchmark::State& state)
{
    using VELDSPFixpt::Fixpt;
    using VELDSPFixpt::FixptFactory;
    const int rounding = static_cast<int>(state.range(0));
    const int overflow = static_cast<int>(state.range(1));
    // Min/max logging of the block: off (the models' default) or on.
    static int loggingMode = 0;
    loggingMode = static_cast<int>(state.range(2));
    VELDSPFixpt::setMinMaxLoggingModeFcn([](SysObjAdaptorSFun*) { return loggingMode; });
    std::unique_ptr<Fixpt> x(
        FixptFactory::createFixpt(q15("Input", rounding, overflow), static_cast<const void*>(data().x.data()), kTaps));
    std::unique_ptr<Fixpt> h(FixptFactory::createFixpt(q15("Coefficients", rounding, overflow),
                                                       static_cast<const void*>(data().h.data()), kTaps));
    std::unique_ptr<Fixpt> acc(FixptFactory::createFixpt(
        VELDSPFixpt::DSPDataAttributesHandle({.wordLength = 40, .fracLength = 30,
                                              .overflow = static_cast<fxpModeOverflow_tag>(overflow),
                                              .rounding = static_cast<fxpModeRounding_tag>(rounding),
                                              .label = "Accumulator"}),
        1, 0));
    Fixpt& xs = *x;
    Fixpt& hs = *h;
    Fixpt& a = (*acc)[0];
    for (auto _ : state) {
        a = 0;
        for (int k = 0; k < kTaps; ++k) a += xs[k] * hs[k];
        benchmark::DoNotOptimize(a.getSignedValue());
    }
    state.SetItemsProcessed(state.iterations() * kTaps);
}

BENCHMARK(Int32Mac);
BENCHMARK(Int32MacScalar);
// (rounding, overflow, logging mode): floor with wrapping, nearest with
// saturation; min/max logging off and on.
BENCHMARK(FixptMac)->Args({3, 0, 0})->Args({1, 1, 0})->Args({3, 0, 1});

// Keeps each benchmark's best time over the repetitions (the least
// disturbed by other load on the machine) to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.str();
            const double t = r.GetAdjustedRealTime();
            auto it = times_.find(name);
            if (it == times_.end() || t < it->second) times_[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        for (const char* baseName : {"Int32MacScalar", "Int32Mac"}) {
            const auto base = times_.find(baseName);
            if (base == times_.end() || base->second <= 0) continue;
            for (const auto& [name, t] : times_) {
                if (name.rfind("FixptMac", 0) != 0) continue;
                std::printf("best of repetitions: %s / %s = %.1f\n", name.c_str(), baseName, t / base->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

// The ratio measured by interleaving the two loops and keeping each one's
// fastest trial: robust against other load on the machine.
__attribute__((optimize("no-tree-vectorize"))) std::int32_t int32Loop(const std::int16_t* x, const std::int16_t* h)
{
    std::int32_t acc = 0;
    for (int k = 0; k < kTaps; ++k) acc += static_cast<std::int32_t>(x[k]) * h[k];
    return acc;
}

void printInterleavedRatio()
{
    using VELDSPFixpt::Fixpt;
    using VELDSPFixpt::FixptFactory;
    using Clock = std::chrono::steady_clock;
    VELDSPFixpt::setMinMaxLoggingModeFcn([](SysObjAdaptorSFun*) { return 0; });
    std::unique_ptr<Fixpt> x(FixptFactory::createFixpt(q15("Input", 3, 0), static_cast<const void*>(data().x.data()), kTaps));
    std::unique_ptr<Fixpt> h(FixptFactory::createFixpt(q15("Coefficients", 3, 0), static_cast<const void*>(data().h.data()), kTaps));
    std::unique_ptr<Fixpt> acc(FixptFactory::createFixpt(
        VELDSPFixpt::DSPDataAttributesHandle({.wordLength = 40, .fracLength = 30, .label = "Accumulator"}), 1, 0));
    Fixpt& a = (*acc)[0];
    double bestInt = 1e30, bestFixpt = 1e30;
    for (int trial = 0; trial < 300; ++trial) {
        auto t0 = Clock::now();
        for (int r = 0; r < 20; ++r) benchmark::DoNotOptimize(int32Loop(data().x.data(), data().h.data()));
        auto t1 = Clock::now();
        for (int r = 0; r < 20; ++r) {
            a = 0;
            for (int k = 0; k < kTaps; ++k) a += (*x)[k] * (*h)[k];
            benchmark::DoNotOptimize(a.getSignedValue());
        }
        auto t2 = Clock::now();
        bestInt = std::min(bestInt, std::chrono::duration<double>(t1 - t0).count());
        bestFixpt = std::min(bestFixpt, std::chrono::duration<double>(t2 - t1).count());
    }
    VELDSPFixpt::setMinMaxLoggingModeFcn(nullptr);
    std::printf("interleaved best: int32 %.3f ns/MAC, Fixpt %.3f ns/MAC, ratio %.1f (bar: 10)\n",
                bestInt / (20.0 * kTaps) * 1e9, bestFixpt / (20.0 * kTaps) * 1e9, bestFixpt / bestInt);
}

}  // namespace

int main(int argc, char** argv)
{
    // Repeated runs by default, so the ratio uses undisturbed times.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=7";
    if (argc == 1) args.push_back(repetitions.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    printInterleavedRatio();
    benchmark::Shutdown();
    return 0;
}
