// Agreement with liquid-dsp's ASK modems (unit average energy): a noiseless
// sweep of liquid's symbols fixes the label correspondence and checks the
// average-power normalisation; then the block's decisions on noisy samples,
// away from decision boundaries, equal liquid's.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <liquid/liquid.h>
#include <random>
#include <vector>

#include "pam_block.h"

namespace {

struct LiquidModem {
    explicit LiquidModem(modulation_scheme scheme) : q(modemcf_create(scheme)) {}
    ~LiquidModem() { modemcf_destroy(q); }
    LiquidModem(const LiquidModem&) = delete;
    LiquidModem& operator=(const LiquidModem&) = delete;
    modemcf q;
};

TEST(PamLiquidAgreement, DecisionsEqualLiquidsAsk) {
    struct Row {
        int M;
        modulation_scheme scheme;
    };
    for (const Row& r : {Row{4, LIQUID_MODEM_ASK4}, Row{8, LIQUID_MODEM_ASK8}, Row{16, LIQUID_MODEM_ASK16}}) {
        SCOPED_TRACE(r.M);
        LiquidModem modem(r.scheme);
        const PamDialog dialog = PamDialog().set(0, std::to_string(r.M)).set(3, "2").set(5, "1");
        // Noiseless sweep: liquid's symbol s sits on one of the block's levels.
        std::vector<double> levels;
        for (int s = 0; s < r.M; ++s) {
            liquid_float_complex y;
            modemcf_modulate(modem.q, static_cast<unsigned>(s), &y);
            levels.push_back(static_cast<double>(y.real()));
        }
        const PamFrame sweep = runPamFrame(dialog, levels);
        ASSERT_EQ(sweep.error, "");
        const double d = std::sqrt(12.0 / (static_cast<double>(r.M) * r.M - 1.0));
        std::vector<int> labelOf(static_cast<std::size_t>(r.M), -1);  // block index -> liquid symbol
        for (int s = 0; s < r.M; ++s) {
            const int i = static_cast<int>(sweep.out[static_cast<std::size_t>(s)]);
            EXPECT_NEAR(levels[static_cast<std::size_t>(s)], (2.0 * i - (r.M - 1)) * d / 2.0, 1e-5);
            labelOf[static_cast<std::size_t>(i)] = s;
        }
        for (int label : labelOf) ASSERT_NE(label, -1);  // a bijection

        std::mt19937 rng(7 + r.M);
        std::uniform_real_distribution<double> spread(-(r.M / 2.0 + 0.5) * d, (r.M / 2.0 + 0.5) * d);
        std::vector<double> noisy;
        while (noisy.size() < 2000) {
            const double x = spread(rng);
            const double fromBoundary = std::fabs(std::remainder(x, d));  // boundaries at multiples of d
            if (fromBoundary > 1e-3 * d) noisy.push_back(x);
        }
        const PamFrame frame = runPamFrame(dialog, noisy);
        ASSERT_EQ(frame.error, "");
        for (std::size_t n = 0; n < noisy.size(); ++n) {
            unsigned s = 0;
            modemcf_demodulate(modem.q, liquid_float_complex(static_cast<float>(noisy[n]), 0.0f), &s);
            ASSERT_EQ(labelOf[static_cast<std::size_t>(frame.out[n])], static_cast<int>(s)) << noisy[n];
        }
    }
}

}  // namespace
