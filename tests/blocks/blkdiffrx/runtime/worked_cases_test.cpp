// Hand-worked decisions of the demodulator through the simulator, in double
// and single: the reference across steps, ties, the rotation window, Gray
// and bit output, NaN, and a reset.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "dpsk_demod_harness.h"

namespace {

using C = std::complex<double>;
constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Lets the sample lists below read as the points 1, j, -1 and -j of the unit circle.
const C j(0.0, 1.0);

// One worked run. The sample list holds frameSize times steps entries, and expected holds the
// outputs of all steps joined together, so bit output with M = 8 contributes three entries per
// sample.
struct Case {
    std::string name;
    DpskDemodParams params;
    std::vector<C> samples;
    int frameSize;
    int steps;
    int resetBeforeStep;  // -1: none
    std::vector<double> expected;  // every step's output, in order
};

std::vector<Case> cases() {
    // Puts a sample at exactly 45 degrees, halfway between indices 0 and 1 for M = 4; equal real
    // and imaginary parts make the tie exact in double and in single.
    const double h = std::sqrt(0.5);
    // With rotation 0 the first sample is compared with the reference 1. For M = 8 the sample -j
    // is then a step of 3 pi/2, which is 6 times pi/4, hence index 6. A NaN sample spoils two
    // decisions, its own and the next, since it also serves as a reference; the third sample is
    // compared with j again.
    return {
        // Phase differences 0, pi/2, pi/2, pi/2, then -pi/2; the second step
        // starts from the last element (-1): a difference of pi.
        {"reference carried across steps", {}, {1.0, j, -1.0, -j, -1.0, 1.0, j, j, j, j}, 5, 2, -1,
         {0, 1, 1, 1, 3, 2, 1, 0, 0, 0}},
        {"first elements of the worked case", {}, {1.0, j, -1.0, -j, 1.0}, 5, 1, -1, {0, 1, 1, 1, 1}},
        {"a tie keeps the lower index", {}, {C(h, h)}, 1, 1, -1, {0}},
        {"negative rotation: a difference of 0 decides 0",
         DpskDemodParams().set(0, "2").set(4, exactLiteral(-kPi / 4)), {C(std::cos(-kPi / 4), std::sin(-kPi / 4)),
                                                                        C(std::cos(-kPi / 4), std::sin(-kPi / 4))},
         2, 1, -1, {0, 0}},
        {"rotation of 2 pi", DpskDemodParams().set(4, exactLiteral(2 * kPi)), {j, -1.0}, 2, 1, -1, {1, 1}},
        {"M = 8 index 6, binary bits", DpskDemodParams().set(0, "8").set(1, "1"), {-j}, 1, 1, -1, {1, 1, 0}},
        {"M = 8 index 6, Gray bits", DpskDemodParams().set(0, "8").set(1, "1").set(2, "2"), {-j}, 1, 1, -1,
         {1, 0, 1}},
        // Indices 2, 3, 1, 0 give their Gray codes 3, 2, 1, 0.
        {"Gray integers", DpskDemodParams().set(2, "2"), {-1.0, j, -1.0, -1.0}, 4, 1, -1, {3, 2, 1, 0}},
        {"NaN decides 0 and is the next reference", {}, {C(kNaN, 0.0), j, -1.0}, 3, 1, -1, {0, 0, 1}},
        // Rotation pi/2 (a step of pi/2 is index 0): after the reset the
        // reference is j again, not the last element 1.
        {"reset re-seeds the reference", DpskDemodParams().set(4, exactLiteral(kPi / 2)), {-1.0, 1.0, -1.0, -j}, 2,
         2, 1, {0, 1, 0, 0}},
    };
}

class WorkedCases : public ::testing::TestWithParam<int> {};

TEST_P(WorkedCases, DoubleAndSingleAgree) {
    const int dataType = GetParam();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so no reference leaks from one case into the next.
        DpskDemodRun run(c.params, c.samples, c.frameSize, dataType);
        ASSERT_EQ(run.initialize(), "");
        std::vector<double> out;
        for (int s = 0; s < c.steps; ++s) {
            // The reset falls between two steps. In the last case the stored reference is 1 at
            // that point, and the next sample -1 would be a step of pi, index 1 after the rotation
            // of pi/2. From the re-seeded j it is a step of pi/2, index 0.
            if (s == c.resetBeforeStep) {
                run.model().resetBlock("rx");
            }
            const std::vector<double> o = run.step();
            out.insert(out.end(), o.begin(), o.end());
        }
        EXPECT_EQ(out, c.expected);
        // No case sets the output popup, so the output takes the input's type in both runs.
        EXPECT_EQ(run.rx().output(0).dataType, dataType);
    }
}

// Type 0 is double and type 1 is single; the expected decisions are the same for both.
INSTANTIATE_TEST_SUITE_P(InputTypes, WorkedCases, ::testing::Values(0, 1));

TEST(RotationStorage, NegativeRotationAndTwoPi) {
    struct Row {
        double rotation;
        int M;
        std::vector<double> inPh;
        std::vector<double> table;
    };
    // A rotation of -pi/4 is stored as 7 pi/4 and one of 2 pi as 0. The table adds its multiples
    // of 2 pi / M without wrapping, so the first row's second entry lies above 2 pi.
    const Row rows[] = {
        {-kPi / 4, 2, {7 * kPi / 4}, {7 * kPi / 4, 7 * kPi / 4 + kPi}},
        {2 * kPi, 4, {0.0}, {0.0, kPi / 2, kPi, 3 * kPi / 2}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rotation);
        DpskDemodRun run(DpskDemodParams().set(0, std::to_string(r.M)).set(4, exactLiteral(r.rotation)), {1.0}, 1);
        ASSERT_EQ(run.initialize(), "");
        const std::vector<double> inPh = run.rx().runTimeParamValues(1);
        const std::vector<double> table = run.rx().runTimeParamValues(0);
        ASSERT_EQ(inPh.size(), 1u);
        // Near 7 pi/4 neighbouring doubles are about 9e-16 apart, so this bound allows a
        // difference of one rounding step. The table gets a wider bound because its entries go
        // through more operations.
        EXPECT_NEAR(inPh[0], r.inPh[0], 1e-15);
        ASSERT_EQ(table.size(), r.table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_NEAR(table[i], r.table[i], 1e-14) << i;
        }
    }
}

TEST(Reset, ReseedsPrevSymbolWithTheRotationPhasor) {
    const double rotation = 1.0;
    DpskDemodRun run(DpskDemodParams().set(4, exactLiteral(rotation)), {-1.0, j}, 2);
    ASSERT_EQ(run.initialize(), "");
    // The reference is stored as a real and imaginary pair. A rotation of 1 already lies between 0
    // and 2 pi, so wrapping leaves it unchanged and the phasor can be compared exactly.
    EXPECT_EQ(run.rx().dworkValues(1), (std::vector<double>{std::cos(rotation), std::sin(rotation)}));
    run.step();
    // After a step the reference is the last sample of the frame, here j.
    EXPECT_EQ(run.rx().dworkValues(1), (std::vector<double>{0.0, 1.0}));
    run.model().resetBlock("rx");
    EXPECT_EQ(run.rx().dworkValues(1), (std::vector<double>{std::cos(rotation), std::sin(rotation)}));
    // The phase difference vector has M + 1 entries, five for M = 4, and the reset clears them as
    // well.
    const std::vector<double> phDiff = run.rx().dworkValues(0);
    EXPECT_EQ(phDiff, std::vector<double>(5, 0.0));
}

TEST(Reset, SingleReferenceIsTheRoundedDoublePhasor) {
    const double rotation = 1.0;
    DpskDemodRun run(DpskDemodParams().set(4, exactLiteral(rotation)), {1.0}, 1, 1);
    ASSERT_EQ(run.initialize(), "");
    // The rotation is rounded to single first, its cosine and sine are taken in double, and the
    // results are rounded last. Single-precision cosine and sine could differ in the last bit and
    // fail the exact comparison.
    const double stored = static_cast<double>(static_cast<float>(rotation));
    EXPECT_EQ(run.rx().dworkValues(1), (std::vector<double>{static_cast<float>(std::cos(stored)),
                                                            static_cast<float>(std::sin(stored))}));
}

}  // namespace
