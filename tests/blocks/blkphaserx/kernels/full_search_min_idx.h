// The sector tables by a full search: for every sector and bit, every point
// of the row, as the tables were first built (O(M^2) per bit); the reference
// of the angle-order construction.
#pragma once

#include <cstddef>
#include <limits>

#include "callbackbridge/types.h"

namespace fullsearch {

// Among row `row` of indexTable, the point index nearest to (re, im); of
// equally near ones the first in the row; 0 for an empty row.
inline int nearestOfRow(double re, double im, const creal_T* points, const int* indexTable, int rowLength, int row) {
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

inline void buildMinIdxByFullSearch(int M, int nBits, const creal_T* sectorCentres, const creal_T* points,
                                    const int* labels, const int* s0, const int* s1, int* minIdx0, int* minIdx1) {
    const int rowLength = M / 2;
    for (int s = 0; s < 2 * M; ++s) {
        const int own = ((s + 1) >> 1) % M;
        const unsigned label = static_cast<unsigned>(labels[own]);
        const creal_T& centre = sectorCentres[s];
        for (int b = 0; b < nBits; ++b) {
            const std::ptrdiff_t entry = static_cast<std::ptrdiff_t>(s) * nBits + b;
            if ((label >> (nBits - 1 - b)) & 1u) {
                minIdx1[entry] = own;
                minIdx0[entry] = nearestOfRow(centre.re, centre.im, points, s0, rowLength, b);
            } else {
                minIdx0[entry] = own;
                minIdx1[entry] = nearestOfRow(centre.re, centre.im, points, s1, rowLength, b);
            }
        }
    }
}

}  // namespace fullsearch
