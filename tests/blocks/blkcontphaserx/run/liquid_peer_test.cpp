// Decisions on signals from an independent modulator: liquid-dsp's CP-FSK
// modulator with its square pulse (binary MSK and quaternary h = 1/4, full
// response) decodes back to its symbols, symbol s carried as 2s - M + 1.
#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

#include <liquid/liquid.h>

#include "demod_run.h"

namespace {

struct PeerCase {
    const char* what;
    unsigned bitsPerSymbol;
    float h;
    int p;
};

TEST(CpmLiquidPeer, SquarePulseSignalsDecodeToTheirSymbols) {
    constexpr int kSps = 4;
    constexpr int kSymbols = 96;
    constexpr int kTraceback = 8;
    const PeerCase cases[] = {{"MSK", 1, 0.5f, 4}, {"quaternary, h 1/4", 2, 0.25f, 8}};
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int m = 1 << c.bitsPerSymbol;
        // The handle is a C object made anew for each case, because the order and h differ, and it
        // must be destroyed by hand. Modulation keeps phase from symbol to symbol, so one handle
        // has to serve the whole stream.
        cpfskmod mod = cpfskmod_create(c.bitsPerSymbol, c.h, kSps, 1, 0.5f, LIQUID_CPFSK_SQUARE);
        std::mt19937 rng(7);
        std::vector<unsigned> sent(kSymbols);
        std::vector<std::complex<double>> samples;
        // One modulate call writes kSps samples, so y must hold that many.
        std::vector<liquid_float_complex> y(kSps);
        for (unsigned& s : sent) {
            s = rng() % static_cast<unsigned>(m);
            cpfskmod_modulate(mod, s, y.data());
            for (const auto& x : y) {
                samples.emplace_back(x.real(), x.imag());
            }
        }
        cpfskmod_destroy(mod);
        cpmtest::CpmScheme scheme;
        scheme.m = m;
        scheme.sps = kSps;
        scheme.p = c.p;
        scheme.h = {c.h};
        const std::vector<double> out =
            cpmtest::runDemodulator(cpmtest::schemeParams(scheme, kTraceback), samples, cpmtest::RunShape{});
        // Equality needs kSymbols to be a multiple of the default 3 symbols a frame: 96 symbols
        // make 32 full steps.
        ASSERT_EQ(out.size(), sent.size());
        for (std::size_t j = kTraceback; j < out.size(); ++j) {
            // The first kTraceback outputs are fill and are skipped. The factor 2.0 makes the sum
            // a double; in unsigned arithmetic symbol 0 would wrap instead of giving -3 for M = 4.
            ASSERT_EQ(out[j], 2.0 * sent[j - kTraceback] - (m - 1)) << j;
        }
    }
}

}  // namespace
