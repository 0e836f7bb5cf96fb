#include "modulation/bit_symbol_sets.h"

#include <cstddef>
#include <limits>

void buildBitSymbolSet(int* counters, int* table, const int* labels, int M, int nBits, int bitValue) {
    const int rowLength = M / 2;
    for (int i = 0; i < M; ++i) {
        const unsigned label = static_cast<unsigned>(labels[i]);
        for (int j = 0; j < nBits; ++j) {
            if (static_cast<int>((label >> j) & 1u) != bitValue || counters[j] >= rowLength) {
                continue;
            }
            const std::ptrdiff_t row = nBits - 1 - j;
            table[row * rowLength + counters[j]] = i;
            ++counters[j];
        }
    }
}

int findNearestPointByValue(double re, double im, const creal_T* points, const int* indexTable, int rowLength,
                            int row) {
    double best = std::numeric_limits<double>::max();
    int nearest = 0;
    const int* candidates = indexTable + static_cast<std::ptrdiff_t>(row) * rowLength;
    for (int i = 0; i < rowLength; ++i) {
        const creal_T& p = points[candidates[i]];
        const double d = (re - p.re) * (re - p.re) + (im - p.im) * (im - p.im);
        if (d < best) {
            best = d;
            nearest = candidates[i];
        }
    }
    return nearest;
}

int findNearestPoint(const double* point, const creal_T* points, const int* indexTable, int rowLength, int row) {
    return findNearestPointByValue(point[0], point[1], points, indexTable, rowLength, row);
}
