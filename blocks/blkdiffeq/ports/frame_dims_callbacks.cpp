// Frame data and dimensions: the output follows the signal input; inputs
// and output are one- or two-dimensional.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;
using namespace sysobj;

// Only the signal input determines the output's frame setting; for coefficient ports the value is
// just recorded.
FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    bsSetInputPortFrameData(block, port, frameData);
    if (port != 0) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, frameData);
    // Frame data cannot be combined with value 2 of this parameter. The output has already been
    // set by then, so the error does not leave it undecided.
    if (frameData == 1 && readIntParam13(block) == 2) {
        VELSimCommon::dspError(block, dspshared::system::inNotSampForElemChan());
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    // When the dimensions are not accepted, the rank check and the propagation are skipped.
    if (!bsSetInputPortDimensionInfo(block, port, dims)) {
        return;
    }
    if (!VELSimCommon::isInput1or2D(block, port)) {
        VELSimCommon::dspError(block, dspshared::system::inputNot1D2D());
        return;
    }
    // Only an output still open takes the dimensions; one sized earlier is not overwritten or
    // compared here.
    if (port == 0 && VELSimCommon::isOutputDynamicallySized(block, 0)) {
        bsSetOutputPortDimensionInfo(block, 0, dims);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    if (!bsSetOutputPortDimensionInfo(block, port, dims)) {
        return;
    }
    // The rank is checked before anything is passed back, so input 0 never receives dimensions
    // this callback has refused.
    if (!VELSimCommon::isOutput1or2D(block, port)) {
        VELSimCommon::dspError(block, dspshared::system::outputNot1D2D());
        return;
    }
    // The coefficient ports never take dimensions from the output.
    if (VELSimCommon::isInputDynamicallySized(block, 0)) {
        bsSetInputPortDimensionInfo(block, 0, dims);
    }
}
