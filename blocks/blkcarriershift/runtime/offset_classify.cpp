/*
 * Collects sizes, types and dialog values from the block and hands them to the shape rules, whose
 * layouts then pick the kernel. An unreadable or empty value falls back to the default pair, which
 * layoutOf turns into scalar.
 */
#include "runtime/offset_classify.h"

#include "callbackbridge/bs.h"
#include "carriershift/kernel_index.h"
#include "params/offset_params.h"
#include "velshared/params.h"
#include "velshared/predicates.h"

using namespace sysobj;

OffsetPair classifyParamOffset(SysObjAdaptorSFun* block, int64_t R, int64_t C, int index) {
    const VELSimCommon::dspParam value(block, VELSimCommon::ProductPrefix::comm, index, paramFragment(index));
    if (bsGetErrorStatus(block) != nullptr || !value.isValid()) return {};
    const int64_t n = value.getNumberOfElements();
    const int64_t rows = value.getNumberOfRows();
    if (n <= 0 || rows <= 0) return {};
    return classifyValueShape(R, C, n, rows);
}

OffsetPair classifyFreqOffset(SysObjAdaptorSFun* block, int64_t R, int64_t C) {
    if (!freqFromPort(block)) return classifyParamOffset(block, R, C, kParamFreq);
    const int64_t width = bsGetInputPortWidth(block, 1);
    const bool twoD = VELSimCommon::isInput2D(block, 1);
    const int* d = bsGetInputPortDimensions(block, 1);
    // A one-dimensional port takes 1 as a placeholder, as classifyPortShape uses rows only for two
    // dimensions.
    const int64_t rows = twoD && d != nullptr ? d[0] : 1;
    if (width <= 0 || rows <= 0) return {};
    return classifyPortShape(R, C, width, twoD, rows);
}

// For a real double 4x3 input with a 1x3 phase and a scalar frequency, the layouts are perChannel
// and scalar, giving 36 + 16 = 52.
int selectFreqOffsetKernel(SysObjAdaptorSFun* block, int64_t R, int64_t C) {
    const OffsetLayout phase = layoutOf(classifyParamOffset(block, R, C, kParamPhase));
    const OffsetLayout freq = layoutOf(classifyFreqOffset(block, R, C));
    return selectKernelIndex(VELSimCommon::isInputSingle(block, 0), VELSimCommon::isInputComplex(block, 0), R, C, phase,
                             freq);
}

// A sample time of 1 over 4 rows gives 0.25.
double rowSampleStep(SysObjAdaptorSFun* block, int64_t R) {
    return bsGetSampleTime(block, 0) / static_cast<double>(R);
}
