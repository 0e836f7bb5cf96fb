// Frame data, dimensions mode and data types: the input decides, both
// outputs follow; only double and boolean pass.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/crc_params.h"
#include "ports/port_callbacks.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// Type id handed to the ports that mdlSetDefaultPortDataTypes finds still undecided.
constexpr int kDouble = 0;

// Gives a port its type only while it is dynamically typed, so a type fixed earlier is kept.
// Without that test, the callbacks below would overwrite ports that propagation had already
// settled.
void typeIfOpen(SysObjAdaptorSFun* block, bool output, int port, int type) {
    if (output) {
        if (VELSimCommon::isOutputDynamicallyTyped(block, port)) bsSetOutputPortDataType(block, port, type);
    } else if (VELSimCommon::isInputDynamicallyTyped(block, port)) {
        bsSetInputPortDataType(block, port, type);
    }
}

}  // namespace

// Output 1 is left alone here: its length is the checksum count, which comes from a parameter and
// not from the input's size.
void setInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode) {
    bsSetInputPortDimensionsMode(block, port, mode);
    bsSetOutputPortDimensionsMode(block, 0, mode);
}

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    bsSetInputPortFrameData(block, port, frameData);
    bsSetOutputPortFrameData(block, 0, frameData);
    bsSetOutputPortFrameData(block, 1, frameData);
}

// The type is stored on the port before it is tested, because the predicates take the block and a
// port index, not the type. After a refusal neither output receives a type.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (!VELSimCommon::isInputDouble(block, 0) && !VELSimCommon::isInputBoolean(block, 0)) {
        raiseError<dspshared::system::inDataTypeNotDblBool>(block, std::string());
        return;
    }
    typeIfOpen(block, true, 0, type);
    typeIfOpen(block, true, 1, type);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortDataType(block, port, type);
    if (!VELSimCommon::isOutputDouble(block, port) && !VELSimCommon::isOutputBoolean(block, port)) {
        raiseError<dspshared::system::outDataTypeNotDblBool>(block, std::string());
        return;
    }
    // The sibling output follows: output 0 settles output 1, and any other port settles output 0.
    // The input comes next, so typing can also run backwards from an output.
    typeIfOpen(block, true, port == 0 ? 1 : 0, type);
    typeIfOpen(block, false, 0, type);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    typeIfOpen(block, false, 0, kDouble);
    typeIfOpen(block, true, 0, kDouble);
    typeIfOpen(block, true, 1, kDouble);
}
