/*
 * Reads the dialog into a MeasurementConfig and derives from it how many outputs, work vectors and
 * run-time parameters there are, and where each one sits. The counts and the index functions
 * encode the same order, so a change to one needs the matching change in the others. mdlStart
 * binds its fields through these indices and picks the step by the mode index.
 */
#include "params/measurement_params.h"

#include "evmmer/histogram_grid.h"
#include "evmmer/measurement_modes.h"
#include "foundation/param_helpers.h"

MeasurementConfig readMeasurementConfig(SysObjAdaptorSFun* block) {
    MeasurementConfig c;
    c.measurement = readIntDialogParam(block, kParamMeasurement);
    c.normalization = readIntDialogParam(block, kParamNormalization);
    c.worstCase = readIntDialogParam(block, kParamWorstCase) != 0;
    c.percentile = readIntDialogParam(block, kParamPercentileOut) != 0;
    // Tying the count to the percentile here lets later code test symbolCount alone.
    c.symbolCount = c.percentile && readIntDialogParam(block, kParamSymbolCount) != 0;
    return c;
}

int numMeasurementOutputs(const MeasurementConfig& c) {
    return 1 + (c.worstCase ? 1 : 0) + (c.percentile ? (c.symbolCount ? 2 : 1) : 0);
}

int numMeasurementDWorks(const MeasurementConfig& c) {
    // The percentile takes the per-symbol vector even without the worst case, so the fixed kDWork
    // indices hold: percentile and count alone give 1 + 3 = 4.
    return ((c.worstCase || c.percentile) ? 1 : 0) + (c.percentile ? (c.symbolCount ? 3 : 2) : 0);
}

int numMeasurementRtps(const MeasurementConfig& c) { return 3 * (c.percentile ? 1 : 0) + (c.usesPower() ? 1 : 0); }

// A constellation power takes index 0 and pushes the percentile value, edges and centres from 0,
// 1, 2 to 1, 2, 3.
int percentileRtpIndex(const MeasurementConfig& c) { return c.usesPower() ? 1 : 0; }
int binEdgesRtpIndex(const MeasurementConfig& c) { return percentileRtpIndex(c) + 1; }
int binCentersRtpIndex(const MeasurementConfig& c) { return percentileRtpIndex(c) + 2; }

std::int32_t numHistogramBins(const MeasurementConfig& c) { return evmmer::histogramRange(c.isEvm()).numBins; }

int worstCasePort(const MeasurementConfig& c) { return c.worstCase ? 1 : -1; }
int percentilePort(const MeasurementConfig& c) { return c.percentile ? 1 + (c.worstCase ? 1 : 0) : -1; }
int symbolCountPort(const MeasurementConfig& c) { return c.symbolCount ? 2 + (c.worstCase ? 1 : 0) : -1; }

int measurementKind(const MeasurementConfig& c) {
    // MER is settled first because the normalisation popup has no effect on it.
    if (!c.isEvm()) return evmmer::kMer;
    return c.usesPower() ? evmmer::kEvmByPower : evmmer::kEvmByReference;
}

int outputCombination(const MeasurementConfig& c) {
    if (!c.percentile) return c.worstCase ? evmmer::kWorstCase : evmmer::kMeasurementOnly;
    if (c.worstCase) return c.symbolCount ? evmmer::kWorstCasePercentileCount : evmmer::kWorstCasePercentile;
    return c.symbolCount ? evmmer::kPercentileCount : evmmer::kPercentile;
}

int measurementModeIndex(const MeasurementConfig& c) {
    return evmmer::measurementModeIndex(measurementKind(c), outputCombination(c));
}
