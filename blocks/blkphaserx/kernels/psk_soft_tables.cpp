/*
 * Fills caller-owned arrays with the labels and unit-circle points that the soft-decision tables
 * are built from; nothing is allocated or checked here, so each array must already hold M entries,
 * or 2M for the sector centres.
 */
#include "kernels/psk_soft_tables.h"

#include <cmath>
#include <cstddef>

#include "foundation/param_helpers.h"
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
                // Neighbouring indices get labels one bit apart: i = 2 gives 2 ^ 1 = 3 and i = 3
                // gives 3 ^ 1 = 2.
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
