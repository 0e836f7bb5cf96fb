// Long runs in single precision: the running phase is reduced every step,
// so the per-sample phase step of a constant symbol stream stays at its
// increment after a million samples (unreduced, single precision loses the
// increments to rounding: about 1e-2 rad off by then); and at every sample,
// so a long frame stays on the exact phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "cpm_mod_harness.h"

namespace {

TEST(CpmModLongRun, SinglePrecisionKeepsItsFrequency) {
    // Rectangular pulse of one symbol, 8 samples a symbol: C = pi, so each
    // sample advances the phase by h pi / 8 for the symbol +1.
    const double pi = 3.141592653589793;
    CpmModParams params;
    params.set(0, "2").set(10, "8").set(15, "2");
    params.set(12, "[3.141592653589793 3.141592653589793 3.141592653589793 3.141592653589793 3.141592653589793 "
                   "3.141592653589793 3.141592653589793 3.141592653589793; 0 0 0 0 0 0 0 0]");
    CpmModSource source;
    source.frameSize = 4;
    source.values = {1, 1, 1, 1};
    source.cyclic = true;
    sim::SinkSpec sink;
    sink.keep = false;
    auto model = buildCpmModModel(params, source, sink);
    const std::int64_t steps = 1000000 / 32;
    ASSERT_EQ(model->run(steps), steps);
    const std::vector<double> y = model->block("mod").outputValues(0);
    ASSERT_EQ(y.size(), 64u);
    const double increment = 0.5 * pi / 8;
    for (std::size_t n = 0; n + 1 < 32; ++n) {
        const std::complex<double> a(y[2 * n], y[2 * n + 1]);
        const std::complex<double> b(y[2 * n + 2], y[2 * n + 3]);
        EXPECT_NEAR(std::arg(b * std::conj(a)), increment, 1e-4) << n;
    }
    EXPECT_LT(std::fabs(model->block("mod").dworkValues(2)[0]), 2 * pi);
}

// The page's MSK model (M 2, h 1/2, rectangular pulse of one symbol, sps 2)
// with one frame of 8,192 symbols +1: the phase at sample n is exactly
// n pi / 4. Reduced only after the frame, single precision was 2.69 rad off
// at its end; reduced at every sample, only the roundings of single
// precision remain, about 1e-3 rad by then.
TEST(CpmModLongRun, LongFrameStaysOnTheExactPhase) {
    struct LongFrame {
        const char* what;
        int symbols;
        bool single;
        double tolerance;  // radians
    };
    const LongFrame rows[] = {
        {"8,192 symbols, double", 8192, false, 1e-9},
        {"8,192 symbols, single", 8192, true, 2e-3},
    };
    for (const LongFrame& r : rows) {
        SCOPED_TRACE(r.what);
        CpmModParams params;
        params.set(0, "2").set(10, "2").set(12, "[3.141592653589793 3.141592653589793; 0 0]");
        params.set(15, r.single ? "2" : "1");
        CpmModSource source;
        source.frameSize = r.symbols;
        source.values.assign(static_cast<std::size_t>(r.symbols), 1.0);
        auto model = buildCpmModModel(params, source);
        const std::vector<std::complex<double>> y = runAndCollect(*model, 1);
        ASSERT_EQ(y.size(), 2 * static_cast<std::size_t>(r.symbols));
        double worst = 0;
        for (std::size_t n = 0; n < y.size(); ++n) {
            const double exact = 3.141592653589793 * static_cast<double>(n % 8) / 4;
            worst = std::max(worst, std::fabs(std::arg(y[n] * std::polar(1.0, -exact))));
        }
        EXPECT_LE(worst, r.tolerance);
    }
}

}  // namespace
