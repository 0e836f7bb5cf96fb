// Data types: the input is double or single; the output type is the one
// mdlInitializeSizes fixed from the dialog, whatever the host proposes.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    if (!sysobj::bsSetInputPortDataType(block, port, type)) {
        return;
    }
    if (!VELSimCommon::isInputDouble(block, port) && !VELSimCommon::isInputSingle(block, port)) {
        raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(block, portTypeText(block, PortSide::input, port),
                                                                    std::string());
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun*, int, int) {}
