// The EVM/MER block's eight dialog parameters and what follows from them:
// the output ports, work vectors and run-time parameters and their indices.
// The block's callbacks and its generator derive them here, from the dialog,
// at every call.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

enum MeasurementParam : int {
    kParamMeasurement = 0,    // 1 EVM, 2 MER
    kParamNormalization = 1,  // EVM: 1 reference signal, 2 average power, 3 peak power
    kParamAvePower = 2,
    kParamPeakPower = 3,
    kParamWorstCase = 4,      // check box: maximum EVM or minimum MER output
    kParamPercentileOut = 5,  // check box: percentile output
    kParamPercentile = 6,     // percent, 0 to 100
    kParamSymbolCount = 7,    // check box: symbol-count output (with p5 only)
    kNumMeasurementParams = 8,
};

enum : int { kMeasureEvm = 1, kMeasureMer = 2 };
enum : int { kNormReference = 1, kNormAveragePower = 2, kNormPeakPower = 3 };

inline constexpr unsigned kMeasurementOptions = 0x21281002u;

// Work vectors by index.
enum MeasurementDWork : int { kDWorkMeas = 0, kDWorkDataHist = 1, kDWorkCdf = 2, kDWorkNSym = 3 };

// p0, p1, p4, p5 and p7 as the block reads them: truncated toward zero, a
// check box on when not 0.
struct MeasurementConfig {
    int measurement = kMeasureEvm;
    int normalization = kNormReference;
    bool worstCase = false;
    bool percentile = false;
    bool symbolCount = false;  // only with percentile

    bool isEvm() const { return measurement == kMeasureEvm; }
    // EVM normalised by a constellation power: run-time parameter 0.
    bool usesPower() const {
        return isEvm() && (normalization == kNormAveragePower || normalization == kNormPeakPower);
    }
};

MeasurementConfig readMeasurementConfig(SysObjAdaptorSFun* block);

int numMeasurementOutputs(const MeasurementConfig& c);
int numMeasurementDWorks(const MeasurementConfig& c);
int numMeasurementRtps(const MeasurementConfig& c);
int percentileRtpIndex(const MeasurementConfig& c);
int binEdgesRtpIndex(const MeasurementConfig& c);
int binCentersRtpIndex(const MeasurementConfig& c);
// B: 40002 bins for EVM, 20002 for MER.
std::int32_t numHistogramBins(const MeasurementConfig& c);

// Output ports of the optional outputs (-1 when absent).
int worstCasePort(const MeasurementConfig& c);
int percentilePort(const MeasurementConfig& c);
int symbolCountPort(const MeasurementConfig& c);

// Kind (0 EVM by reference, 1 EVM by power, 2 MER), output combination
// (0 .. 5) and the mode index 6 * kind + combination of the run-time step.
int measurementKind(const MeasurementConfig& c);
int outputCombination(const MeasurementConfig& c);
int measurementModeIndex(const MeasurementConfig& c);

// The same, read from the dialog.
inline int numMeasurementOutputs(SysObjAdaptorSFun* block) { return numMeasurementOutputs(readMeasurementConfig(block)); }
inline int numMeasurementDWorks(SysObjAdaptorSFun* block) { return numMeasurementDWorks(readMeasurementConfig(block)); }
inline int numMeasurementRtps(SysObjAdaptorSFun* block) { return numMeasurementRtps(readMeasurementConfig(block)); }
inline int percentileRtpIndex(SysObjAdaptorSFun* block) { return percentileRtpIndex(readMeasurementConfig(block)); }
inline int binEdgesRtpIndex(SysObjAdaptorSFun* block) { return binEdgesRtpIndex(readMeasurementConfig(block)); }
inline int binCentersRtpIndex(SysObjAdaptorSFun* block) { return binCentersRtpIndex(readMeasurementConfig(block)); }
