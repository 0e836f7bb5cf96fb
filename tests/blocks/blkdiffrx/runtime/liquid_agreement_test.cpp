// Agreement with liquid-dsp's DPSK modems (DPSK4, DPSK8): first the phase
// and Gray conventions are matched on a noiseless sequence that liquid
// modulates, then the block's decisions on noisy samples equal liquid's
// symbol for symbol, away from decision ties.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "dpsk_demod_harness.h"

#include <liquid/liquid.h>

namespace {

using C = std::complex<double>;
constexpr double kPi = 3.141592653589793;

struct LiquidModem {
    explicit LiquidModem(modulation_scheme scheme) : q(modemcf_create(scheme)) {}
    ~LiquidModem() { modemcf_destroy(q); }
    LiquidModem(const LiquidModem&) = delete;
    LiquidModem& operator=(const LiquidModem&) = delete;
    modemcf q;
};

std::vector<unsigned> randomSymbols(int count, int M, std::mt19937& rng) {
    std::uniform_int_distribution<unsigned> pick(0, static_cast<unsigned>(M - 1));
    std::vector<unsigned> s(static_cast<std::size_t>(count));
    for (auto& v : s) v = pick(rng);
    return s;
}

std::vector<C> liquidModulate(modulation_scheme scheme, const std::vector<unsigned>& symbols) {
    LiquidModem mod(scheme);
    std::vector<C> out;
    for (unsigned s : symbols) {
        liquid_float_complex y;
        modemcf_modulate(mod.q, s, &y);
        out.emplace_back(static_cast<double>(y.real()), static_cast<double>(y.imag()));
    }
    return out;
}

std::vector<double> blockDecisions(int M, bool gray, double rotation, const std::vector<C>& samples) {
    DpskDemodParams params;
    params.set(0, std::to_string(M)).set(2, gray ? "2" : "1").set(4, exactLiteral(rotation));
    const DirectFrame f = runDirect(params, samples, 0);
    EXPECT_EQ(f.error, "");
    return f.out;
}

struct Convention {
    bool gray = false;
    double rotation = 0.0;
    bool found = false;
};

// The mapping and rotation under which the block reads liquid's noiseless
// symbols back exactly (the first symbol, referenced to liquid's own start
// phase, is left out).
Convention matchConvention(modulation_scheme scheme, int M, const std::vector<unsigned>& symbols) {
    const std::vector<C> samples = liquidModulate(scheme, symbols);
    for (bool gray : {true, false}) {
        for (double rotation : {0.0, kPi / M, -kPi / M}) {
            const std::vector<double> out = blockDecisions(M, gray, rotation, samples);
            bool same = out.size() == symbols.size();
            for (std::size_t i = 1; same && i < symbols.size(); ++i) {
                same = out[i] == symbols[i];
            }
            if (same) return {gray, rotation, true};
        }
    }
    return {};
}

// How far the phase step of sample n lies from the nearest decision boundary.
double boundaryDistance(C prev, C x, int M, double rotation) {
    const double step = std::arg(std::conj(prev) * x) - rotation;
    const double cell = 2 * kPi / M;
    const double u = std::fmod(std::fmod(step + cell / 2, 2 * kPi) + 2 * kPi, 2 * kPi);
    const double within = std::fmod(u, cell);
    return std::min(within, cell - within);
}

class LiquidAgreement : public ::testing::TestWithParam<int> {};

TEST_P(LiquidAgreement, SameConventionsThenSameNoisyDecisions) {
    const int M = GetParam();
    const modulation_scheme scheme = M == 4 ? LIQUID_MODEM_DPSK4 : LIQUID_MODEM_DPSK8;
    std::mt19937 rng(4242u + static_cast<unsigned>(M));
    const Convention c = matchConvention(scheme, M, randomSymbols(200, M, rng));
    ASSERT_TRUE(c.found) << "no mapping and rotation reproduce liquid's symbols";
    RecordProperty("mapping", c.gray ? "Gray" : "binary");
    RecordProperty("rotation", std::to_string(c.rotation));

    const std::vector<unsigned> symbols = randomSymbols(4000, M, rng);
    std::vector<C> samples = liquidModulate(scheme, symbols);
    std::normal_distribution<double> noise(0.0, 0.25);
    for (C& z : samples) z += C(noise(rng), noise(rng));
    // liquid decides each sample after rounding it to single precision.
    for (C& z : samples) z = C(static_cast<float>(z.real()), static_cast<float>(z.imag()));

    LiquidModem demod(scheme);
    std::vector<unsigned> liquid;
    for (const C& z : samples) {
        unsigned s = 0;
        modemcf_demodulate(demod.q, liquid_float_complex(static_cast<float>(z.real()), static_cast<float>(z.imag())),
                           &s);
        liquid.push_back(s);
    }
    const std::vector<double> block = blockDecisions(M, c.gray, c.rotation, samples);
    ASSERT_EQ(block.size(), liquid.size());
    int compared = 0;
    int errors = 0;
    for (std::size_t n = 1; n < samples.size(); ++n) {
        if (boundaryDistance(samples[n - 1], samples[n], M, c.rotation) < 1e-6) continue;
        ++compared;
        EXPECT_EQ(block[n], liquid[n]) << "symbol " << n;
        errors += block[n] != symbols[n];
    }
    EXPECT_GT(compared, 3900);
    EXPECT_GT(errors, 0);  // the noise does move decisions
}

INSTANTIATE_TEST_SUITE_P(Dpsk4And8, LiquidAgreement, ::testing::Values(4, 8));

}  // namespace
