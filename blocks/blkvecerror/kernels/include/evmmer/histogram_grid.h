// The percentile histogram's grid: B bins of 0.01 from base to top, with an
// underflow bin below base and an overflow bin from top up. EVM: B = 40002,
// 0 to 400 %; MER: B = 20002, -100 to 100 dB.
#pragma once

#include <cstdint>

namespace evmmer {

struct HistogramRange {
    std::int32_t numBins;  // B
    double base;
    double top;
};

HistogramRange histogramRange(bool evm);

// B + 1 edges: -DBL_MAX, base + (k - 1) * 0.01 for k = 1 .. B - 1, +DBL_MAX.
void fillBinEdges(const HistogramRange& range, double* edges);
// B centres: base - 0.005, the midpoint of each 0.01 bin, top + 0.005.
void fillBinCenters(const HistogramRange& range, double* centers);

}  // namespace evmmer
