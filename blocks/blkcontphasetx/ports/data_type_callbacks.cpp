// The input's data type: double or boolean for bits, double or a signed
// integer type for integers. The output type is the one mdlInitializeSizes
// fixed from the dialog.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "params/cpm_mod_params.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    using namespace VELSimCommon;
    sysobj::bsSetInputPortDataType(block, port, type);
    const int inputType = readInputType(block);
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return;
    }
    if (inputType != kBitInput) {
        if (!isInputDouble(block, port) && !isInputInt8(block, port) && !isInputInt16(block, port) &&
            !isInputInt32(block, port)) {
            dspError(block, comm::system::inputWrongTypeWhenInt());
        }
        return;
    }
    if (!isInputDouble(block, port) && !isInputBoolean(block, port)) {
        dspError(block, comm::system::inputWrongTypeWhenBit());
    }
}
