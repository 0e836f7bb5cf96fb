// The percentile histogram on the block's grid: hand-worked crossings, the
// range test, 100 % and just below it, and a large sample against its own
// sorted values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "evmmer/histogram_grid.h"
#include "evmmer/measurement_steps.h"

namespace {

// The buffers of one block instance and the fields over them.
struct Histogram {
    evmmer::HistogramRange range;
    // There is one more edge than there are bins; centers, counts and cdf have one entry per bin.
    // The counts live as long as the object, so a test that needs an empty histogram makes a new
    // one.
    std::vector<double> edges, centers, counts, cdf, perSymbol;
    double percentile = 50.0;
    double out = 0.0;

    explicit Histogram(bool evm) : range(evmmer::histogramRange(evm)) {
        const auto b = static_cast<size_t>(range.numBins);
        edges.resize(b + 1);
        centers.resize(b);
        counts.assign(b, 0.0);
        cdf.assign(b, 0.0);
        evmmer::fillBinEdges(range, edges.data());
        evmmer::fillBinCenters(range, centers.data());
    }

    // Feeds one frame to the kernel and returns the percentile p of all values added so far, not
    // of this frame alone. The fields are raw pointers into this object's buffers, set afresh on
    // each call because assigning perSymbol may move its storage.
    double add(const std::vector<double>& values, double p) {
        perSymbol = values;
        percentile = p;
        evmmer::MeasurementFields f;
        f.percentileOut = &out;
        f.numSymbols = static_cast<std::int32_t>(perSymbol.size());
        f.perSymbol = perSymbol.data();
        f.numBinEdges = range.numBins + 1;
        f.binEdges = edges.data();
        f.binCenters = centers.data();
        f.histogram = counts.data();
        f.cdf = cdf.data();
        f.percentileValue = &percentile;
        f.rangeLow = range.base;
        f.rangeHigh = range.top;
        evmmer::updatePercentile(f);
        return out;
    }
};

// Gives n rising values that stay below lo + 0.0099, so with lo on an edge they all fall into one
// bin of width 0.01.
std::vector<double> spread(double lo, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(lo + 0.0099 * i / n);
    return v;
}

TEST(MeasurementPercentileKernel, valuesInOneBinInterpolateBetweenCentres) {
    Histogram h(true);
    const std::vector<double> v = spread(1.00, 20);
    // All values lie in bin 101, [1.00, 1.01), whose centre is 1.005. The expected results put 50
    // % at that centre and 100 % at the next, so 95 % lies 45/50 of a bin further, at 1.014. In
    // the same way 30 % lies 30/50 of a bin above centre 100: 0.995 + 0.006 = 1.001.
    EXPECT_NEAR(h.add(v, 95.0), h.centers[101] + 45 * 0.01 / 50, 1e-12);
    Histogram h30(true);
    EXPECT_NEAR(h30.add(v, 30.0), h30.centers[100] + 30 * 0.01 / 50, 1e-12);
    EXPECT_NEAR(h30.out, 1.001, 1e-12);
}

TEST(MeasurementPercentileKernel, crossingBelowTheRangeIsNaN) {
    Histogram h(true);
    // The values fill bin 1, whose centre stands for 50 %. A percentile of 49 would cross between
    // centres 0 and 1, and centre 0 belongs to the open bin below the range.
    EXPECT_TRUE(std::isnan(h.add(spread(0.0, 10), 49.0)));
}

TEST(MeasurementPercentileKernel, hundredIsTheCentreBeforeTheFirstPeakPlusABin) {
    Histogram h(true);
    // The cumulative array reaches its final value at index 102.
    EXPECT_NEAR(h.add(spread(1.00, 10), 100.0), h.centers[101] + 0.01, 1e-12);
}

TEST(MeasurementPercentileKernel, justBelowHundredStopsAtTheLastEntry) {
    Histogram hundred(false);
    Histogram below(false);
    const std::vector<double> v = {3.0, -7.5, 12.25, 40.0};
    const double want = hundred.add(v, 100.0);
    EXPECT_EQ(below.add(v, 99.999999999), want);
    // Both histograms now hold the sample twice, and the two results must still be exactly equal.
    EXPECT_EQ(below.add(v, 100.0 - 1e-9), hundred.add(v, 100.0));
}

TEST(MeasurementPercentileKernel, infinitiesAndNaNStayWithinTheHistogram) {
    Histogram h(false);
    const double inf = std::numeric_limits<double>::infinity();
    // A bin includes its lower edge: -100 counts in bin 1, and 100 joins +inf and NaN in the last
    // bin. With -inf in bin 0, all five values are counted.
    h.add({-inf, inf, std::nan(""), 100.0, -100.0}, 50.0);
    EXPECT_EQ(h.counts.front(), 1.0);
    EXPECT_EQ(h.counts.back(), 3.0);
    EXPECT_EQ(h.counts[1], 1.0);
}

TEST(MeasurementPercentileKernel, histogramAccumulatesAcrossSteps) {
    Histogram h(true);
    h.add(spread(2.0, 4), 50.0);
    h.add(spread(2.0, 4), 50.0);
    // Bin 201 starts at 200 * 0.01 = 2.00, and two frames of four values make 8.
    EXPECT_EQ(h.counts[201], 8.0);
}

// 10^5 values of a smooth distribution, in frames: within one bin of the
// empirical percentile of the same values.
TEST(MeasurementPercentileKernel, largeSampleMatchesItsSortedValues) {
    std::mt19937_64 rng(20261214);
    std::gamma_distribution<double> gamma(4.0, 2.5);
    std::vector<double> all;
    for (int i = 0; i < 100000; ++i) all.push_back(gamma(rng));
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    for (double p : {50.0, 90.0, 99.0}) {
        // A new histogram for each p, or the counts of the previous pass would remain. After the
        // last of the 100 frames, h.out covers the whole sample.
        Histogram h(true);
        for (size_t at = 0; at < all.size(); at += 1000) {
            h.add(std::vector<double>(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + 1000)), p);
        }
        // The nearest-rank percentile: for p = 50, rank 50000 of 100000, which is index 49999.
        const double exact = sorted[static_cast<size_t>(std::ceil(p / 100.0 * sorted.size())) - 1];
        EXPECT_NEAR(h.out, exact, 0.01) << p;
    }
}

}  // namespace
