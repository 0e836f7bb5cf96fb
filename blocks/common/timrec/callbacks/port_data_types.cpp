// Data types of the timing-recovery blocks: input 0 and both outputs double
// or single and all alike; the reset input double or boolean.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// These are the host's built-in data type numbers, so they must keep these values.
constexpr int kDouble = 0;
constexpr int kSingle = 1;
constexpr int kBoolean = 8;

bool isFloat(int type) { return type == kDouble || type == kSingle; }

// Output port takes the input's type while open; a set, different type fails.
bool matchOutput(SysObjAdaptorSFun* block, int port, int type) {
    // Used when a type arrives at input 0: an open output adopts it, and a set one is only
    // compared, never overwritten.
    if (VELSimCommon::isOutputDynamicallyTyped(block, port)) {
        bsSetOutputPortDataType(block, port, type);
        return true;
    }
    if (bsGetOutputPortDataType(block, port) != type) {
        raiseError<comm::system::dataInOutTypesDiffer>(block);
        return false;
    }
    return true;
}

}  // namespace

// The type is stored before it is checked, so a refused type stays on the port with the error
// pending.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    bsSetInputPortDataType(block, port, typeId);
    // Port 1 is the reset input. Its type has nothing to do with the data type, so it returns
    // before the outputs are matched.
    if (port == 1) {
        if (typeId != kDouble && typeId != kBoolean) {
            raiseError<comm::system::resetNotBolOrDbl>(block);
        }
        return;
    }
    if (!isFloat(typeId)) {
        raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(block, portTypeText(block, PortSide::input, port),
                                                                    std::string());
        return;
    }
    // The second output is looked at only if the first one agreed, so a mismatch is raised once.
    if (matchOutput(block, 0, typeId)) {
        matchOutput(block, 1, typeId);
    }
}

// The backward direction: an output's type goes to input 0 while that is open and must equal it
// otherwise. Single at an output thus makes an open input single, but is refused against a double
// input.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    bsSetOutputPortDataType(block, port, typeId);
    if (!isFloat(typeId)) {
        raiseErrorWithValues<dspshared::system::outDataTypeNotFloat>(block, portTypeText(block, PortSide::output, port),
                                                                     std::string());
        return;
    }
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, typeId);
    } else if (bsGetInputPortDataType(block, 0) != typeId) {
        raiseError<comm::system::dataInOutTypesDiffer>(block);
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    // Each port is tested on its own, so a type that propagation has already set survives the
    // defaults.
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, kDouble);
    }
    // The port count is tested first because input 1 exists only when the reset comes from an
    // input.
    if (bsGetNumInputPorts(block) > 1 && VELSimCommon::isInputDynamicallyTyped(block, 1)) {
        bsSetInputPortDataType(block, 1, kDouble);
    }
    for (int port = 0; port < 2; ++port) {
        if (VELSimCommon::isOutputDynamicallyTyped(block, port)) {
            bsSetOutputPortDataType(block, port, kDouble);
        }
    }
}
