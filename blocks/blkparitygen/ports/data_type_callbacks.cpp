// Data-type propagation: input and output carry one of the nine built-in
// types (ids 0 to 8), each setting it on the other.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"
#include "params/encoder_params.h"

using namespace sysobj;

namespace {

bool builtIn(int type) { return type >= 0 && type <= 8; }

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (!builtIn(type)) {
        raiseError<dspshared::system::inputDataTypeNotFltBoolInt>(block);
        return;
    }
    if (port == 0) bsSetOutputPortDataType(block, 0, type);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortDataType(block, port, type);
    if (!builtIn(type)) {
        raiseError<dspshared::system::outputDataTypeNotFltBoolInt>(block);
        return;
    }
    if (port == 0) bsSetInputPortDataType(block, 0, type);
}
