// Where the processor has fused multiply-add, the parity runs compile the
// generated C at -O3 with FMA enabled, and a loop of complex products, which
// GCC's vectorizers would fuse into multiply-add even under
// -ffp-contract=off, still rounds every product and sum on its own.
#include "fixture_bench.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

using fixture::Bench;
using fixture::Gen;
using fixture::kPath;

namespace {

// The processor's flags as the kernel lists them (x86: one "flags" line
// per processor).
bool cpuinfoListsFma()
{
    std::ifstream f("/proc/cpuinfo");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("flags", 0) != 0) continue;
        std::istringstream words(line);
        std::string w;
        while (words >> w)
            if (w == "fma") return true;
        return false;
    }
    return false;
}

TEST(EmitFma, TheParityCompileEnablesFmaWhereTheProcessorHasIt)
{
    const std::string cmd = emit::CompiledBlock::compilerCommand();
    EXPECT_NE(cmd.find("-ffp-contract=off"), std::string::npos);
    if (cpuinfoListsFma()) {
        EXPECT_NE(cmd.find("-O3 -mfma"), std::string::npos) << cmd;
    } else {
        EXPECT_EQ(cmd.find("-mfma"), std::string::npos) << cmd;
    }
}

TEST(EmitFma, ComplexProductsRoundEachOperation)
{
    constexpr int kWidth = 16;
    Bench b("cmul", {{0, kWidth, "a", true}, {0, kWidth, "b", true}}, {{0, kWidth, "y", true}});
    b.generate([](Gen& g) {
        auto a = g.getInputNumRef(0);
        auto x = g.getInputNumRef(1);
        auto y = g.getOutputNumRef(0);
        auto k = g.localIdxVar(g.sint32T(), "k");
        g.beginCFor(k = 0, k < kWidth, ++k, kPath, 1);
        g.append(y[k] = a[k] * x[k], kPath, 2);
        g.endCFor(kPath, 3);
    });
    EXPECT_NE(b.c().find("no-tree-vectorize"), std::string::npos);
    b.compile();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    double* a = b.in<double>(0);
    double* x = b.in<double>(1);
    for (int i = 0; i < 2 * kWidth; ++i) {
        a[i] = value(rng);
        x[i] = value(rng);
    }
    b.step();
    const double* y = b.out<double>(0);
    for (int k = 0; k < kWidth; ++k) {
        const double p = a[2 * k], q = a[2 * k + 1], u = x[2 * k], v = x[2 * k + 1];
        const double re = p * u - q * v;  // this file builds with -ffp-contract=off
        const double im = p * v + q * u;
        EXPECT_EQ(std::memcmp(&y[2 * k], &re, sizeof re), 0) << k << ": " << y[2 * k] << " against " << re;
        EXPECT_EQ(std::memcmp(&y[2 * k + 1], &im, sizeof im), 0) << k << ": " << y[2 * k + 1] << " against " << im;
    }
}

}  // namespace
