// Dimension propagation: the output follows input 0; once every port is
// sized, the phase and the frequency are judged against input 0. A zero
// dimension is refused before any shape is derived from it.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/offset_params.h"
#include "ports/offset_dims.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

bool hasZeroDimension(const DimsInfo_tag* dims) {
    if (dims->width == 0) return true;
    for (int i = 0; i < dims->numDims && dims->dims != nullptr; ++i) {
        if (dims->dims[i] == 0) return true;
    }
    return false;
}

bool refusesZero(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!hasZeroDimension(dims)) return false;
    if (port == 0) {
        raiseError<comm::system::offsetInputDimZero>(block);
    } else {
        raiseError<comm::system::freqOffInputDimZero>(block);
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refusesZero(block, port, dims)) return;
    if (!bsSetInputPortDimensionInfo(block, port, dims)) return;
    if (!VELSimCommon::isInput1or2D(block, port)) {
        raiseError<dspshared::system::inputNot1D2D>(block);
        return;
    }
    if (port == 0 && !bsSetOutputPortDimensionInfo(block, 0, dims)) return;
    if (VELSimCommon::areAllPortDimensionsDefined(block)) checkOffsetDims(block);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (refusesZero(block, 0, dims)) return;
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) return;
    if (!VELSimCommon::isOutput1or2D(block, port)) {
        raiseError<dspshared::system::outputNot1D2D>(block);
        return;
    }
    if (bsSetInputPortDimensionInfo(block, 0, dims) && VELSimCommon::areAllPortDimensionsDefined(block)) {
        checkOffsetDims(block);
    }
}

// Open sizes: a dynamically sized frequency input becomes 1 x 1, and input 0
// the element-wise larger of the phase and frequency shapes.
FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    ValueShape freq;
    if (freqFromPort(block)) {
        if (VELSimCommon::isInputDynamicallySized(block, 1) && !bsSetInputPortMatrixDimensions(block, 1, 1, 1)) return;
    } else {
        freq = paramShape(block, kParamFreq);
    }
    if (!VELSimCommon::isInputDynamicallySized(block, 0)) return;
    const ValueShape phase = paramShape(block, kParamPhase);
    const auto rows = static_cast<int>(phase.rows > freq.rows ? phase.rows : freq.rows);
    const auto cols = static_cast<int>(phase.cols > freq.cols ? phase.cols : freq.cols);
    if (bsSetInputPortMatrixDimensions(block, 0, rows, cols)) bsSetOutputPortMatrixDimensions(block, 0, rows, cols);
}
