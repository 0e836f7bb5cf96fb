// Ports: one column in and out (one or two dimensions), of the same
// dimensions and data type (and, through the shared callbacks, the same
// complexity).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/multiperm_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace sysobj;
using namespace multiperm;

namespace {

constexpr unsigned kSupportedTypes = 0x6fff;

// Dimensions arriving at either port are applied to both, so propagation can come from either
// side.
void setDims(SysObjAdaptorSFun* block, PortSide side, int port, const DimsInfo_tag* info) {
    if (refuseMoreThan2D(block, side, port, info)) {
        return;
    }
    // The second dimension counts channels: 8 by 1 passes, 1 by 8 is refused, and a
    // one-dimensional signal has no dims[1] to test.
    if (info->numDims >= 2 && info->dims != nullptr && info->dims[1] > 1) {
        raiseError<dspshared::system::multChanNotSupport>(block);
        return;
    }
    // The output is set only once the input has accepted the dimensions.
    if (bsSetInputPortDimensionInfo(block, 0, info)) {
        bsSetOutputPortDimensionInfo(block, 0, info);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* info) {
    setDims(block, PortSide::input, port, info);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* info) {
    setDims(block, PortSide::output, port, info);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    // Falls back to a single sample, 1 by 1, whose width must equal the product of the dims.
    int dims[2] = {1, 1};
    const DimsInfo_tag info{1, 2, dims, nullptr};
    if (bsSetInputPortDimensionInfo(block, 0, &info)) {
        bsSetOutputPortDimensionInfo(block, 0, &info);
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int dataType) {
    bsSetInputPortDataType(block, port, dataType);
    if (!VELSimCommon::dspIsDataTypeSupported(block, dataType, VELSimCommon::ProductPrefix::comm, 0, nullptr,
                                              kSupportedTypes, 0)) {
        return;
    }
    // An untyped output takes the input's type; a typed one must match, because mdlOutputs sizes
    // the samples of both ports by the input's type and would otherwise copy the wrong number of
    // bytes.
    if (VELSimCommon::isOutputDynamicallyTyped(block, 0)) {
        bsSetOutputPortDataType(block, 0, dataType);
    } else if (bsGetOutputPortDataType(block, 0) != dataType) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
    }
}

// Mirrors the input callback. Whichever port is typed first passes its type to the other, and a
// later call then just compares the two.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int dataType) {
    bsSetOutputPortDataType(block, port, dataType);
    if (!VELSimCommon::dspIsDataTypeSupported(block, dataType, VELSimCommon::ProductPrefix::comm, 1, nullptr,
                                              kSupportedTypes, 0)) {
        return;
    }
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, dataType);
    } else if (bsGetInputPortDataType(block, 0) != dataType) {
        raiseError<dspshared::system::inOutTypesDiffer>(block);
    }
}
