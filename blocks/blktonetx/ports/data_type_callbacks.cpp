// The input's data type by the input type: double or boolean for bits,
// double, a built-in integer or boolean for integers, never single. The
// output type is the one mdlInitializeSizes fixed.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "params/fsk_mod_params.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    using namespace VELSimCommon;
    sysobj::bsSetInputPortDataType(block, port, type);
    const int inputType = getFskInputType(block);
    if (sysobj::bsGetErrorStatus(block) != nullptr) return;
    const bool isDouble = isInputDouble(block, port);
    const bool isBoolean = isInputBoolean(block, port);
    if (inputType == kFskBitInput) {
        if (!isDouble && !isBoolean) dspError(block, comm::system::inDataTypeNotDblBoolWhenBit());
    } else if (inputType == kFskIntegerInput) {
        if (!isDouble && !isBoolean && !isInputInteger(block, port)) {
            dspError(block, comm::system::inDataTypeNotDblIntWhenInt());
        }
    } else {
        dspError(block, dspshared::system::invalidDataTp());
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun*, int, int) {}
