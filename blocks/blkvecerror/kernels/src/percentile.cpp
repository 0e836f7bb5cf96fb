// The percentile of every per-symbol value since the last reset, from a
// histogram on the 0.01 grid: bin counts, their integral by the trapezoid
// rule, the first crossing of the percentile, and a linear interpolation
// between the two bin centres around it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "evmmer/measurement_steps.h"

namespace evmmer {

namespace {

// The square root of the double epsilon: a crossing must exceed the
// percentile by more than this.
constexpr double kCrossingMargin = 1.4901161193847656e-08;

// Bin of v: the smallest j in 1 .. B - 1 with edge j > v gives bin j - 1;
// none (v at or above edge B - 1, +inf or NaN) gives bin B - 1.
void countFrame(const MeasurementFields& f, std::int32_t numBins) {
    const double* inner = f.binEdges + 1;
    const double* innerEnd = inner + (numBins - 1);
    for (std::int32_t i = 0; i < f.numSymbols; ++i) {
        const double* above = std::upper_bound(inner, innerEnd, f.perSymbol[i]);
        f.histogram[above - inner] += 1.0;
    }
}

// c[k]: the integral of the histogram up to centre k; returns its final value.
double integrate(const MeasurementFields& f, std::int32_t numBins) {
    const double* h = f.histogram;
    double* c = f.cdf;
    c[0] = 0.0;
    double s = 0.0;
    double peak = 0.0;
    for (std::int32_t j = 0; j < numBins - 1; ++j) {
        s = s + ((h[j + 1] + h[j]) * 0.01) * 0.5;
        c[j + 1] = s;
        if (s > peak) peak = c[j + 1];
    }
    return peak;
}

struct Crossing {
    std::int32_t index;  // b: the interpolation runs between b - 1 and b
    double percent;      // the percentile the interpolation aims at
};

// Normalises c to percent while it searches for the first entry above p
// (for p of 100, the first entry at the peak). The search ends at the last
// entry: a p within the margin below 100 never crosses, and then gives the
// 100th percentile.
Crossing findCrossing(const MeasurementFields& f, std::int32_t numBins, double peak, double p) {
    double* c = f.cdf;
    bool found = false;
    bool atPeak = false;
    std::int32_t b = 0;
    std::int32_t first = 0;
    for (std::int32_t j = 0; j < numBins && !(found && atPeak); ++j) {
        if (!atPeak && c[j] == peak) {
            atPeak = true;
            first = j;
        }
        c[j] = (c[j] * 100.0) / peak;
        if (p < 100.0) {
            if (!found && c[j] > p + kCrossingMargin) {
                found = true;
                b = j;
            }
        } else if (!found && atPeak) {
            found = true;
            b = first;
        }
    }
    if (!found) return {first, 100.0};
    return {b, p};
}

}  // namespace

void updatePercentile(const MeasurementFields& f) {
    const std::int32_t numBins = f.numBinEdges - 1;
    const double* x = f.binCenters;
    const double* c = f.cdf;
    countFrame(f, numBins);
    const double peak = integrate(f, numBins);
    const Crossing at = findCrossing(f, numBins, peak, *f.percentileValue);
    const std::int32_t b = at.index;
    // Only a histogram without counts (or a percentile below 0) leaves no
    // entry below the crossing.
    if (b < 1) {
        *f.percentileOut = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    *f.percentileOut = ((at.percent - c[b - 1]) * 0.01) / (c[b] - c[b - 1]) + x[b - 1];
    if (f.rangeLow > x[b - 1] || x[b] > f.rangeHigh) *f.percentileOut = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace evmmer
