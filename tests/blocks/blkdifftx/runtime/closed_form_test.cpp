// Over random streams of 1000 symbols the outputs are the unit phasors of
// the accumulated phase sum_j (2 pi i_j / M + rotation), computed here in
// long double, within one rounding per accumulated symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dpsk_mod_harness.h"

namespace {

constexpr int kSymbols = 1000;
// Ten steps make up one stream, so the phase also has to carry over nine frame boundaries.
constexpr int kFrame = 100;

TEST(ClosedForm, AccumulatedPhaseInDoubleAndSingle) {
    const long double twoPi = 6.283185307179586476925286766559L;
    // The fixed seed makes a failure repeatable. One generator serves all combinations, so adding
    // or reordering one changes the input of those after it.
    std::mt19937 rng(1214u);
    for (const char* outputPopup : {"1", "2"}) {
        const bool single = std::string(outputPopup) == "2";
        // One rounding of a phase near 4 pi, per accumulated symbol, and the
        // rounding of the output itself.
        const double perSymbol = 4.0 * (single ? std::numeric_limits<float>::epsilon()
                                               : std::numeric_limits<double>::epsilon()) * 4.0 * 3.14159;
        for (int M : {2, 4, 8, 64}) {
            // The rotations include a negative one and 7.0, which is more than a full turn and so
            // tests the reduction by 2 pi.
            for (double rotation : {0.0, 0.7853981633974483, -1.3, 7.0}) {
                SCOPED_TRACE(std::to_string(M) + " " + std::to_string(rotation) + " " + outputPopup);
                DpskModParams params;
                params.set(0, std::to_string(M)).set(3, exactLiteral(rotation)).set(4, outputPopup);
                DirectMod mod(params, 0, kFrame);
                ASSERT_EQ(mod.setupError(), "");
                std::uniform_int_distribution<int> pick(0, M - 1);
                // The reference phase is never wrapped: cos and sin have period 2 pi, and long
                // double keeps enough digits over 1000 symbols.
                long double phase = 0.0L;
                double worst = 0.0;
                // Counts symbols over the whole stream rather than within a frame, since the
                // allowed error grows with all the symbols accumulated so far.
                int n = 0;
                for (int f = 0; f < kSymbols / kFrame; ++f) {
                    std::vector<double> input(kFrame);
                    for (double& v : input) v = pick(rng);
                    ASSERT_EQ(mod.step(input), "");
                    const auto out = mod.output();
                    for (int i = 0; i < kFrame; ++i, ++n) {
                        phase += twoPi * static_cast<long double>(input[static_cast<std::size_t>(i)]) / M + rotation;
                        // For double output the bound starts near 1.1e-14 and reaches about
                        // 1.1e-11 at the last symbol; for single it ends near 6e-3. The small
                        // constant covers the rounding of the sample itself.
                        const double tolerance = perSymbol * (n + 1) + (single ? 1e-7 : 1e-16);
                        const double dr = std::fabs(out[static_cast<std::size_t>(i)].real() -
                                                    static_cast<double>(std::cos(phase)));
                        const double di = std::fabs(out[static_cast<std::size_t>(i)].imag() -
                                                    static_cast<double>(std::sin(phase)));
                        ASSERT_LE(dr, tolerance) << "symbol " << n;
                        ASSERT_LE(di, tolerance) << "symbol " << n;
                        // Kept as a fraction of the bound, so that early and late symbols compare;
                        // it cannot exceed 1 here because the assertions above have already
                        // passed.
                        worst = std::max(worst, std::max(dr, di) / tolerance);
                    }
                }
                RecordProperty("worstFractionOfTolerance", std::to_string(worst));
            }
        }
    }
}

}  // namespace
