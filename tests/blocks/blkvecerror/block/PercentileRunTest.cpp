// The Part's edge cases through the simulator: a perfect signal, NaN
// symbols, the symbol count and the histogram across steps and resets, and
// a percentile just below 100.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MeasurementModel.h"

namespace {

constexpr double kLargest = 1.7976931348623157e308;

MeasurementSetup perfectSignal(const char* measurement) {
    const QpskCase c = qpskWithErrors(8);
    MeasurementSetup s;
    s.reference = c.reference;
    s.received = c.reference;
    s.set(0, measurement).set(4, "1").set(5, "1").set(6, "50");
    return s;
}

TEST(MeasurementPercentile, perfectSignalGivesZeroEvmAndInfiniteMer) {
    const std::vector<double> evm = measureOnce(perfectSignal("1"));
    EXPECT_EQ(evm.at(0), 0.0);
    EXPECT_EQ(evm.at(1), 0.0);

    auto model = measurementModel(perfectSignal("2"));
    ASSERT_EQ(runModel(*model, 1), "");
    EXPECT_EQ(outputSeries(*model, 0).at(0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(outputSeries(*model, 1).at(0), kLargest);
    // Every per-symbol MER (+inf) is counted in the last bin, whose
    // crossing lies beyond the range: NaN.
    const std::vector<double> hist = model->block("evm").dworkValues(1);
    ASSERT_EQ(hist.size(), 20002u);
    EXPECT_EQ(hist.back(), 8.0);
    EXPECT_TRUE(std::isnan(outputSeries(*model, 2).at(0)));
}

TEST(MeasurementPercentile, nanSymbolsGiveAMaximumOfZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    MeasurementSetup s;
    s.reference = qpskWithErrors(4).reference;
    s.received = {{nan, nan, nan, nan}, {0, 0, 0, 0}};
    s.frame = 4;
    s.set(4, "1");
    const std::vector<double> out = measureOnce(s);
    EXPECT_TRUE(std::isnan(out.at(0)));
    EXPECT_EQ(out.at(1), 0.0);
}

// Frames whose per-symbol EVM (by a power of 1) all lie in [1.00, 1.01) or
// in [2.00, 2.01).
Symbols errorsOfEvm(const Symbols& reference, double evmPercent) {
    Symbols rx = reference;
    for (size_t i = 0; i < rx.re.size(); ++i) rx.re[i] += evmPercent / 100.0;
    return rx;
}

TEST(MeasurementPercentile, countAndHistogramRunUntilAReset) {
    MeasurementSetup s;
    s.reference = qpskWithErrors(4).reference;
    s.received = errorsOfEvm(s.reference, 1.005);
    s.frame = 4;
    s.set(1, "2").set(2, "1").set(5, "1").set(6, "95").set(7, "1");
    auto model = measurementModel(s);
    ASSERT_EQ(runModel(*model, 3), "");
    EXPECT_EQ(outputSeries(*model, 2), (std::vector<double>{4, 8, 12}));
    const double inFirstBin = outputSeries(*model, 1).back();
    EXPECT_NEAR(inFirstBin, 1.005 + 45 * 0.01 / 50, 1e-9);

    model->resetBlock("evm");
    ASSERT_EQ(runModel(*model, 1), "");
    EXPECT_EQ(outputSeries(*model, 2).back(), 4.0);
    EXPECT_EQ(model->block("evm").dworkValues(1).at(101), 4.0);
}

TEST(MeasurementPercentile, afterAResetOnlyTheNewSymbolsCount) {
    const Symbols reference = qpskWithErrors(4).reference;
    MeasurementSetup s;
    s.reference = reference;
    // Two frames at 2.005 %, then (after the reset) frames at 1.005 %.
    s.received = errorsOfEvm(reference, 2.005);
    const Symbols later = errorsOfEvm(reference, 1.005);
    s.received.re.insert(s.received.re.end(), s.received.re.begin(), s.received.re.end());
    s.received.im.insert(s.received.im.end(), s.received.im.begin(), s.received.im.end());
    for (int k = 0; k < 2; ++k) {
        s.received.re.insert(s.received.re.end(), later.re.begin(), later.re.end());
        s.received.im.insert(s.received.im.end(), later.im.begin(), later.im.end());
    }
    s.frame = 4;
    s.set(1, "2").set(2, "1").set(5, "1").set(6, "30");
    auto model = measurementModel(s);
    ASSERT_EQ(runModel(*model, 2), "");
    EXPECT_NEAR(outputSeries(*model, 1).back(), 1.995 + 30 * 0.01 / 50, 1e-9);
    model->resetBlock("evm");
    ASSERT_EQ(runModel(*model, 2), "");
    EXPECT_NEAR(outputSeries(*model, 1).back(), 0.995 + 30 * 0.01 / 50, 1e-9);
}

// A percentile within 2^-26 below 100 never crosses: the search stops at the
// last entry and the output is the 100th percentile.
TEST(MeasurementPercentile, justBelowHundredGivesTheHundredthPercentile) {
    MeasurementSetup s;
    s.reference = qpskWithErrors(8).reference;
    s.received = qpskWithErrors(8).received;
    s.set(5, "1").set(6, "100");
    const double hundred = measureOnce(s).at(1);
    s.set(6, "99.999999999");
    const double justBelow = measureOnce(s).at(1);
    EXPECT_TRUE(std::isfinite(hundred));
    EXPECT_EQ(justBelow, hundred);
}

}  // namespace
