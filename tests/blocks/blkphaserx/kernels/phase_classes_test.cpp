// The phase-offset classifiers.
#include <gtest/gtest.h>

#include <cmath>

#include "kernels/psk_hard_kernels.h"

namespace {

constexpr double kPi = 3.141592653589793;

// An odd multiple n of pi / 4 gives n after reduction to one turn, so -pi / 4 gives 7. Other
// phases give 0, even multiples and NaN included, and 1e-6 is already too far off.
TEST(PhaseOctant, OddMultiplesOfQuarterPi) {
    EXPECT_EQ(phaseOctant(kPi / 4), 1);
    EXPECT_EQ(phaseOctant(3 * kPi / 4), 3);
    EXPECT_EQ(phaseOctant(5 * kPi / 4), 5);
    EXPECT_EQ(phaseOctant(7 * kPi / 4), 7);
    EXPECT_EQ(phaseOctant(-kPi / 4), 7);
    EXPECT_EQ(phaseOctant(0.0), 0);
    EXPECT_EQ(phaseOctant(kPi / 2), 0);
    EXPECT_EQ(phaseOctant(kPi / 4 + 1e-6), 0);
    EXPECT_EQ(phaseOctant(std::nan("")), 0);
}

TEST(PiOver8Index, WholeMultiplesWithinTolerance) {
    struct Case {
        double phi;
        bool found;
        int k;
    };
    // The multiple is taken modulo 16: -1 becomes 15 and 17 becomes 1.
    const Case cases[] = {{kPi / 8, true, 1},       {3 * kPi / 8, true, 3}, {0.0, true, 0},
                          {-kPi / 8, true, 15},     {17 * kPi / 8, true, 1}, {kPi / 8 + 1e-7, true, 1},
                          {kPi / 8 + 1e-5, false, 0}, {0.3, false, 0},      {std::nan(""), false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phi);
        // The preset -1 shows that k stays untouched when no multiple is found.
        int k = -1;
        EXPECT_EQ(piOver8Index(c.phi, &k), c.found);
        EXPECT_EQ(k, c.found ? c.k : -1);
    }
}

}  // namespace
