// Data types, frame settings and dimensions modes: all four ports share one
// data type (double or single), one frame setting and one dimensions mode.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "ports/port_callbacks.h"
#include "velshared/velshared.h"

using namespace sysobj;

namespace {

constexpr int kDouble = 0;

}  // namespace

// The type is set before the test because isInputFloat looks at the port, not at the argument. On
// failure the error is raised and the other ports are left alone.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (!VELSimCommon::isInputFloat(block, port)) {
        raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(block, portTypeText(block, PortSide::input, port),
                                                                    std::string());
        return;
    }
    // With two inputs, 1 - port is the other one: 0 gives 1 and 1 gives 0.
    bsSetInputPortDataType(block, 1 - port, type);
    bsSetOutputPortDataType(block, 0, type);
    bsSetOutputPortDataType(block, 1, type);
}

// The same rule starting from an output: the accepted type goes to the other output and to both
// inputs.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortDataType(block, port, type);
    if (!VELSimCommon::isOutputFloat(block, port)) {
        raiseError<dspshared::system::outDataTypeNotFloat>(block, "");
        return;
    }
    bsSetOutputPortDataType(block, 1 - port, type);
    bsSetInputPortDataType(block, 0, type);
    bsSetInputPortDataType(block, 1, type);
}

// Applies to ports that propagation left without a type. A port that already has one keeps it, so
// each port is tested separately.
FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    for (int port = 0; port < 2; ++port) {
        if (VELSimCommon::isInputDynamicallyTyped(block, port)) {
            bsSetInputPortDataType(block, port, kDouble);
        }
    }
    for (int port = 0; port < 2; ++port) {
        if (VELSimCommon::isOutputDynamicallyTyped(block, port)) {
            bsSetOutputPortDataType(block, port, kDouble);
        }
    }
}

// The proposing port needs no special case, as all four ports receive the same value.
FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int /*port*/, int frameData) {
    bsSetInputPortFrameData(block, 0, frameData);
    bsSetInputPortFrameData(block, 1, frameData);
    bsSetOutputPortFrameData(block, 0, frameData);
    bsSetOutputPortFrameData(block, 1, frameData);
}

// mdlInitializeSizes registers this function with the host. The mode goes to the proposing input,
// the other input and both outputs, so the ports cannot differ after a call.
FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode) {
    bsSetInputPortDimensionsMode(block, port, mode);
    bsSetInputPortDimensionsMode(block, 1 - port, mode);
    bsSetOutputPortDimensionsMode(block, 0, mode);
    bsSetOutputPortDimensionsMode(block, 1, mode);
}
