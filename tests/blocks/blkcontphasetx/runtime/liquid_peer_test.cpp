// The modulator beside an independent one (liquid-dsp's continuous-phase
// FSK modulator, in single precision). With the square pulse both advance
// the phase by h pi a / sps at every sample, from the same start: sample by
// sample equal within single-precision rounding. With a full-response
// raised cosine the shapes are sampled differently, but every symbol turns
// the phase by h pi a in both.
#include <gtest/gtest.h>

#include <liquid/liquid.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "cpm_closed_form.h"
#include "cpm_mod_harness.h"

namespace {

using Samples = std::vector<std::complex<double>>;

// Indices 0 .. m - 1, repeatable through the fixed seed. Both modulators receive this one
// sequence: liquid takes the indices directly, blockModulate turns them into odd levels.
std::vector<unsigned> symbolIndices(int count, unsigned m) {
    std::vector<unsigned> s(static_cast<std::size_t>(count));
    std::uint32_t seed = 99u;
    for (unsigned& v : s) {
        seed = seed * 1664525u + 1013904223u;
        v = (seed >> 16) % m;
    }
    return s;
}

// One modulator object serves all symbols, since it carries the phase from one call to the next;
// creating it anew per symbol would restart the phase. Each call fills k samples, so block must
// hold k elements.
Samples liquidModulate(const std::vector<unsigned>& s, unsigned bps, float h, unsigned k, int type) {
    cpfskmod q = cpfskmod_create(bps, h, k, 3, 0.35f, type);
    Samples y;
    std::vector<liquid_float_complex> block(k);
    for (unsigned v : s) {
        cpfskmod_modulate(q, v, block.data());
        for (const liquid_float_complex& z : block) y.emplace_back(z.real, z.imag);
    }
    cpfskmod_destroy(q);
    return y;
}

// Sends the symbols in frames of 8, so s.size() must be a multiple of 8: 256 symbols make 32
// steps. The factor 2.0 makes the level a double before m is subtracted, which keeps index 0 from
// wrapping as unsigned.
Samples blockModulate(const std::vector<unsigned>& s, int m, double h, int sps, const std::string& filter) {
    std::vector<double> values;
    for (unsigned v : s) values.push_back(2.0 * v - m + 1);
    CpmModParams params;
    char hText[32];
    // The peer takes h as a float, so the block gets the same rounded value: 0.7 becomes about
    // 0.69999999. With the unrounded h the two phases would drift apart symbol by symbol.
    std::snprintf(hText, sizeof hText, "%.17g", static_cast<double>(static_cast<float>(h)));
    params.set(0, std::to_string(m)).set(3, hText).set(10, std::to_string(sps)).set(12, filter);
    CpmModSource source;
    source.frameSize = 8;
    source.values = values;
    auto model = buildCpmModModel(params, source);
    return runAndCollect(*model, static_cast<std::int64_t>(s.size()) / 8);
}

TEST(CpmModLiquidPeer, SquarePulseSampleBySample) {
    struct Case {
        int m;
        unsigned bps;
        double h;
    };
    const int sps = 8;
    for (const Case& c : {Case{2, 1, 0.5}, Case{4, 2, 0.5}, Case{8, 3, 0.7}}) {
        SCOPED_TRACE(c.m);
        const std::vector<unsigned> s = symbolIndices(256, static_cast<unsigned>(c.m));
        const Samples ours = blockModulate(s, c.m, c.h, sps, cpmref::coefficientLiteral(cpmref::rectangular(1), 1, sps));
        const Samples theirs = liquidModulate(s, c.bps, static_cast<float>(c.h), sps, LIQUID_CPFSK_SQUARE);
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t n = 0; n < ours.size(); ++n) {
            // The bound leaves room for the peer's single-precision rounding over 2048 samples.
            ASSERT_LT(std::abs(ours[n] - theirs[n]), 2e-4) << "sample " << n;
        }
    }
}

TEST(CpmModLiquidPeer, RaisedCosineTurnsEverySymbolByHPiA) {
    const int sps = 8;
    const int m = 4;
    const double h = 0.5;
    const std::vector<unsigned> s = symbolIndices(128, m);
    const Samples ours = blockModulate(s, m, h, sps, cpmref::coefficientLiteral(cpmref::raisedCosine(1), 1, sps));
    const Samples theirs = liquidModulate(s, 2, static_cast<float>(h), sps, LIQUID_CPFSK_RCOS_FULL);
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const std::size_t a = i * sps;
        const std::size_t b = a + sps;
        // The turn is measured between the first samples of neighbouring symbols, modulo 2 pi.
        // With h = 0.5 it is +-pi/2 or +-3 pi/2, and arg reads 3 pi/2 as -pi/2 on both sides. None
        // lies near +-pi, where rounding could flip the sign.
        const double turnOurs = std::arg(ours[b] * std::conj(ours[a]));
        const double turnTheirs = std::arg(theirs[b] * std::conj(theirs[a]));
        ASSERT_NEAR(turnOurs, turnTheirs, 1e-5) << "symbol " << i;
    }
}

}  // namespace
