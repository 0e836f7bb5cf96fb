#include "kernels/psk_soft_tables.h"

#include <cmath>
#include <cstddef>

#include "foundation/param_helpers.h"
#include "modulation/bit_symbol_sets.h"
#include "velshared/params.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

void buildSymbolMapping(int mappingPopup, std::int32_t* labels, const VELSimCommon::dspParam& userLabels, int M) {
    for (int i = 0; i < M; ++i) {
        switch (mappingPopup) {
            case 1:
                labels[i] = i;
                break;
            case 2:
                labels[i] = i ^ (i >> 1);
                break;
            case 3:
                labels[i] = truncateDialogValue(userLabels.getRealValueAsDouble(i));
                break;
            default:
                return;
        }
    }
}

void fillPskConstellation(creal_T* points, int M, double phase) {
    for (int i = 0; i < M; ++i) {
        const double angle = 2.0 * kPi / M * i + phase;
        points[i] = {std::cos(angle), std::sin(angle)};
    }
}

void fillSectorCentres(creal_T* centres, int M) {
    for (int s = 0; s < 2 * M; ++s) {
        const double angle = (2 * s + 1) * kPi / (2 * M);
        centres[s] = {std::cos(angle), std::sin(angle)};
    }
}

void buildMinIdxTables(int M, int nBits, const creal_T* sectorCentres, const creal_T* points, const int* labels,
                       const int* s0, const int* s1, int* minIdx0, int* minIdx1) {
    const int rowLength = M / 2;
    for (int s = 0; s < 2 * M; ++s) {
        const int own = ((s + 1) >> 1) % M;
        const unsigned label = static_cast<unsigned>(labels[own]);
        const creal_T& centre = sectorCentres[s];
        for (int b = 0; b < nBits; ++b) {
            const std::ptrdiff_t entry = static_cast<std::ptrdiff_t>(s) * nBits + b;
            if ((label >> (nBits - 1 - b)) & 1u) {
                minIdx1[entry] = own;
                minIdx0[entry] = findNearestPointByValue(centre.re, centre.im, points, s0, rowLength, b);
            } else {
                minIdx0[entry] = own;
                minIdx1[entry] = findNearestPointByValue(centre.re, centre.im, points, s1, rowLength, b);
            }
        }
    }
}
