/*
 * Lays out the grid of the percentile histogram: bins 0.01 wide across the measured range plus one
 * open-ended bin on each side, which takes numBins + 1 edges and numBins centres.
 */
#include "evmmer/histogram_grid.h"

#include <limits>

namespace evmmer {

namespace {

constexpr double kBinWidth = 0.01;
constexpr double kHalfBin = 0.005;

}  // namespace

HistogramRange histogramRange(bool evm) {
    if (evm) return {40002, 0.0, 400.0};
    return {20002, -100.0, 100.0};
}

void fillBinEdges(const HistogramRange& range, double* edges) {
    const std::int32_t b = range.numBins;
    edges[0] = -std::numeric_limits<double>::max();
    // For EVM, edge 1 is 0.0 and edge 40001 is 400.0.
    for (std::int32_t k = 1; k < b; ++k) edges[k] = static_cast<double>(k - 1) * kBinWidth + range.base;
    edges[b] = std::numeric_limits<double>::max();
}

void fillBinCenters(const HistogramRange& range, double* centers) {
    const std::int32_t b = range.numBins;
    // An outer bin has no finite middle, so its centre is put half a bin outside the range (-0.005
    // for EVM), where updatePercentile can tell it from the inner ones.
    centers[0] = range.base - kHalfBin;
    for (std::int32_t k = 1; k < b - 1; ++k) centers[k] = (static_cast<double>(k) * kBinWidth + range.base) - kHalfBin;
    centers[b - 1] = range.top + kHalfBin;
}

}  // namespace evmmer
