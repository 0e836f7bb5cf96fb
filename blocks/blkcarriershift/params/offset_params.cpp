/*
 * Reads the dialog values and the size of input 0 afresh on each call, so the parameter, dimension
 * and run-time callbacks work from the same shapes. A failed read yields a 1x1 shape, so callers
 * that must tell it from a real scalar test the error status afterwards.
 */
#include "params/offset_params.h"

#include <string>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "velshared/params.h"
#include "velshared/predicates.h"

using namespace sysobj;

bool freqFromPort(SysObjAdaptorSFun* block) { return yxGetScalar(bsGetSFcnParam(block, kParamFromPort)) == 1.0; }

const resource_core::BaseMsgID& paramFragment(int index) {
    // Static, so the returned reference outlives the call.
    static const dspshared::systemmessagefragment::mapBlkPhaseOffset phase;
    static const dspshared::systemmessagefragment::mapBlkFrequencyOffset freq;
    if (index == kParamPhase) return phase;
    return freq;
}

ValueShape paramShape(SysObjAdaptorSFun* block, int index) {
    ValueShape shape;
    const VELSimCommon::dspParam value(block, VELSimCommon::ProductPrefix::comm, index, paramFragment(index));
    if (bsGetErrorStatus(block) != nullptr || !value.isValid()) return shape;
    const int64_t n = value.getNumberOfElements();
    const int64_t rows = value.getNumberOfRows();
    if (n <= 0 || rows <= 0) return shape;
    shape.rows = rows;
    // Six elements in 2 rows give 3 columns; rows is above zero here, so the division is defined.
    shape.cols = n / rows;
    return shape;
}

std::string shapeText(int index, const ValueShape& shape) {
    return "parameter " + std::to_string(index) + " is " + std::to_string(shape.rows) + "x" +
           std::to_string(shape.cols);
}

InputShape inputShape(SysObjAdaptorSFun* block) {
    InputShape shape;
    if (VELSimCommon::isInput2D(block, 0)) {
        const int* d = bsGetInputPortDimensions(block, 0);
        if (d != nullptr) {
            shape.R = d[0];
            shape.C = d[1];
        }
    } else {
        // A one-dimensional input of width 8 becomes 8 rows of one channel, C keeping its default
        // of 1.
        shape.R = bsGetInputPortWidth(block, 0);
    }
    return shape;
}
