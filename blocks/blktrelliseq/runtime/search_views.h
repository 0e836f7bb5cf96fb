// The equalizer's storage seen by the kernels: work vectors, run-time
// parameters and the sizes read from the dialog.
#pragma once

#include "callbackbridge/bs.h"
#include "callbackbridge/types.h"
#include "mlse/MlseKernels.h"

// The data of run-time parameter index, or null when it is not registered.
template <class T>
const T* rtpData(SysObjAdaptorSFun* block, int index) {
    const bsParamRec_tag* info = sysobj::bsGetRunTimeParamInfo(block, index);
    return info != nullptr ? static_cast<const T*>(info->data) : nullptr;
}

// Fills every field but numStates. False, with nothing more done, when the
// constellation parameter cannot be read (the host has the error).
template <class T>
bool gatherSearch(SysObjAdaptorSFun* block, MlseSearch<T>& s);

extern template bool gatherSearch<double>(SysObjAdaptorSFun*, MlseSearch<double>&);
extern template bool gatherSearch<float>(SysObjAdaptorSFun*, MlseSearch<float>&);

// The kernels of the signal's precision on a gathered search.
inline void resetStateMetrics(const MlseSearch<double>& s) {
    resetStateMetricsDouble(s.constellationSize, s.channelMemory, s.preamble, s.preLen, s.stMetric, s.tracebackDepth,
                            s.tbState, s.tbInput, s.numStates, *s.maxVal);
}

inline void resetStateMetrics(const MlseSearch<float>& s) {
    resetStateMetricsSingle(s.constellationSize, s.channelMemory, s.preamble, s.preLen, s.stMetric, s.tracebackDepth,
                            s.tbState, s.tbInput, s.numStates, *s.maxVal);
}

inline void computeExpectedOutputs(const MlseSearch<double>& s, const double* chanReal, const double* chanImag) {
    computeExpectedOutputsDouble(s.constellationSize, s.channelMemory, s.numStates, s.samplesPerSymbol, s.reConst,
                                 s.imConst, chanReal, chanImag, s.expOutput);
}

inline void computeExpectedOutputs(const MlseSearch<float>& s, const float* chanReal, const float* chanImag) {
    computeExpectedOutputsSingle(s.constellationSize, s.channelMemory, s.numStates, s.samplesPerSymbol, s.reConst,
                                 s.imConst, chanReal, chanImag, s.expOutput);
}
