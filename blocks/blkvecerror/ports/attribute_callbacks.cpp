// Data types and frames: both inputs share one type (double, single, int8,
// int16, int32 or signed fixed point) and every port the frame setting. The
// outputs are double, fixed in mdlInitializeSizes.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// double, single, int8, int16, int32 and signed fixed point.
constexpr unsigned kInputTypes = 0x257u;

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (!VELSimCommon::dspIsDataTypeSupported(block, type, VELSimCommon::ProductPrefix::comm, 0, nullptr,
                                              kInputTypes, 0))
        return;
    const int other = port == 0 ? 1 : 0;
    if (VELSimCommon::isInputDynamicallyTyped(block, other)) {
        bsSetInputPortDataType(block, other, type);
    } else if (bsGetInputPortDataType(block, other) != type) {
        raiseError<comm::system::inputTypesDiffer>(block);
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frame) {
    bsSetInputPortFrameData(block, port, frame);
    bsSetInputPortFrameData(block, port == 0 ? 1 : 0, frame);
    for (int out = 0; out < bsGetNumOutputPorts(block); ++out) bsSetOutputPortFrameData(block, out, frame);
}
