// Host sine and cosine, snapping and the axis test.
#include <gtest/gtest.h>

#include <cmath>

#include "libyx/yx.h"
#include "libzab/zab.h"
#include "modulation/host_trig.h"

namespace {

// Checks the sine and cosine helpers on angles on and off the axes, then with a host sine that
// reports failure. The fixture swaps the host function registered as "sin" before its test and
// puts a working one back afterwards, so the failure does not reach later tests.
constexpr double kPi = 3.141592653589793;

TEST(SnappedCosSin, AxisAnglesSnapExactly) {
    // Starting at 9.0, a value no sine or cosine takes, makes an output that was never written
    // fail the checks.
    double c = 9.0;
    double s = 9.0;
    getSnappedCosSin(kPi / 2, &c, &s);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(s, 1.0);
    // The double nearest 7 pi is not exact, so a plain sine gives a tiny nonzero value; the exact
    // comparison with 0.0 passes through snapping.
    getSnappedCosSin(7 * kPi, &c, &s);
    EXPECT_EQ(c, -1.0);
    EXPECT_EQ(s, 0.0);
}

TEST(SnappedCosSin, OffAxisAnglesStay) {
    double c = 0.0;
    double s = 0.0;
    getSnappedCosSin(kPi / 4, &c, &s);
    EXPECT_EQ(c, std::cos(kPi / 4));
    EXPECT_EQ(s, std::sin(kPi / 4));
}

TEST(PhaseOffAxes, MultiplesOfHalfPiAreOnTheAxes) {
    for (double phase : {0.0, kPi / 2, kPi, -kPi / 2, 3 * kPi / 2}) {
        EXPECT_FALSE(isPhaseOffAxes(phase)) << phase;
    }
    // NaN counts as off the axes.
    for (double phase : {kPi / 4, kPi / 8, 0.3, std::nan("")}) {
        EXPECT_TRUE(isPhaseOffAxes(phase)) << phase;
    }
}

// Replaces the host's "sin" by one that fails, for the test's duration.
class FailingHostSin : public ::testing::Test {
protected:
    void SetUp() override {
        zab::registerHostFunction("sin", [](int, yxArray_tag* plhs[], int, yxArray_tag*[]) {
            // A null result and a nonzero return together signal the failure.
            plhs[0] = nullptr;
            return 1;
        });
    }
    void TearDown() override {
        zab::registerHostFunction("sin", [](int, yxArray_tag* plhs[], int, yxArray_tag* prhs[]) {
            plhs[0] = yxCreateDoubleScalar(std::sin(yxGetScalar(prhs[0])));
            return 0;
        });
    }
};

TEST_F(FailingHostSin, SnappingFallsBackToTheLocalSine) {
    double c = 9.0;
    double s = 9.0;
    getSnappedCosSin(kPi / 2, &c, &s);
    EXPECT_EQ(c, 0.0);
    EXPECT_EQ(s, 1.0);
    getSnappedCosSin(kPi / 4, &c, &s);
    EXPECT_EQ(s, std::sin(kPi / 4));
    EXPECT_EQ(hostSin(0.3), std::sin(0.3));
}

}  // namespace
