// Decisions against the brute-force nearest point over orders, phase offsets
// and both input precisions (the rotated kernels carry a deliberate 2^-23 rad
// bias, so samples keep a margin from every boundary).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "psk_harness.h"
#include "reference_decisions.h"

namespace {

// A shared random generator draws a batch of samples for each combination of order, offset and
// input type. The same samples go through the block and through nearestPoint, and the two lists of
// symbols must match exactly. Reordering the loops or adding a value changes the samples of the
// combinations that follow.
constexpr double kPi = 3.141592653589793;

TEST(PskAccuracy, NearestPointForEveryOrderOffsetAndPrecision) {
    const int orders[] = {2, 3, 4, 5, 8, 16, 64};
    const double offsets[] = {0,          kPi / 2,     kPi,         3 * kPi / 2, -kPi / 2,
                              7 * kPi,    kPi / 4,     3 * kPi / 4, 5 * kPi / 4, 7 * kPi / 4,
                              kPi / 8,    3 * kPi / 8, 5 * kPi / 8, 0.3,         -2};
    std::mt19937 rng(20261214);
    for (int M : orders) {
        for (double phi : offsets) {
            for (int type : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << "M " << M << ", phi " << phi << ", type " << type);
                // Both margins exceed the bias of about 1.2e-7 rad; the wider one for type 1 also
                // leaves room for single-precision rounding.
                const auto samples =
                    samplesAwayFromBoundaries(rng, 40, M, phi, type == 0 ? 1e-6 : 1e-4, type == 1);
                PskSource source;
                source.frameSize = static_cast<int>(samples.size());
                source.dataType = type;
                std::vector<int> expected;
                for (const Sample& s : samples) {
                    source.re.push_back(s.re);
                    source.im.push_back(s.im);
                    expected.push_back(nearestPoint(s, M, phi));
                }
                // Binary mapping makes the output integer the symbol index itself, and the largest
                // index, 63 for M = 64, fits the output type.
                const PskFrame frame = runFrameDirect(
                    PskParams().set(0, std::to_string(M)).set(2, "1").set(4, exactLiteral(phi)).set(5, "3"), source);
                ASSERT_EQ(frame.error, "");
                EXPECT_EQ(frame.out, std::vector<double>(expected.begin(), expected.end()));
            }
        }
    }
}

}  // namespace
