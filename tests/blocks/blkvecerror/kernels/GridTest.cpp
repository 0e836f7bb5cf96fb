// The histogram grid: its ends and middle against the values written out.
#include <gtest/gtest.h>

#include <vector>

#include "evmmer/histogram_grid.h"

namespace {

TEST(MeasurementGrid, evmRunsFromZeroToFourHundred) {
    const evmmer::HistogramRange r = evmmer::histogramRange(true);
    // The buffers below have fixed sizes, so a wrong bin count must end the test before the fill
    // functions write into them.
    ASSERT_EQ(r.numBins, 40002);
    std::vector<double> e(40003), c(40002);
    evmmer::fillBinEdges(r, e.data());
    evmmer::fillBinCenters(r, c.data());
    EXPECT_EQ(e[0], -1.7976931348623157e308);
    // Edge k is (k - 1) * 0.01, since edge 0 is the open lower end: index 20001 gives 20000 * 0.01
    // = 200.
    EXPECT_EQ(e[1], 0.0);
    EXPECT_EQ(e[2], 0.01);
    EXPECT_EQ(e[20001], 200.0);
    EXPECT_EQ(e[40001], 400.0);
    EXPECT_EQ(e[40002], 1.7976931348623157e308);
    EXPECT_EQ(c[0], -0.005);
    // Centre k lies 0.005 below edge k + 1, the upper edge of its bin.
    EXPECT_EQ(c[1], 0.01 - 0.005);
    EXPECT_EQ(c[20000], 200.0 - 0.005);
    EXPECT_EQ(c[40000], 400.0 - 0.005);
    EXPECT_EQ(c[40001], 400.005);
}

TEST(MeasurementGrid, merRunsFromMinusToPlusHundred) {
    const evmmer::HistogramRange r = evmmer::histogramRange(false);
    ASSERT_EQ(r.numBins, 20002);
    std::vector<double> e(20003), c(20002);
    evmmer::fillBinEdges(r, e.data());
    evmmer::fillBinCenters(r, c.data());
    EXPECT_EQ(e[1], -100.0);
    // The grid starts at -100, so zero falls at index 10001: 10000 * 0.01 - 100 = 0.
    EXPECT_EQ(e[10001], 0.0);
    EXPECT_EQ(e[20001], 100.0);
    EXPECT_EQ(e[20002], 1.7976931348623157e308);
    EXPECT_EQ(c[0], -100.005);
    EXPECT_EQ(c[10000], (10000 * 0.01 - 100.0) - 0.005);
    EXPECT_EQ(c[20001], 100.005);
}

}  // namespace
