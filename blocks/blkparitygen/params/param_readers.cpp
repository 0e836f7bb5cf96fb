#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "params/encoder_params.h"

int32_t readParam(SysObjAdaptorSFun* block, int index) { return readIntDialogParam(block, index); }

bool reorderRows(SysObjAdaptorSFun* block) {
    const bsParamRec_tag* order = sysobj::bsGetRunTimeParamInfo(block, kRtpRowOrder);
    if (order == nullptr || order->numElements < 1) return false;
    return static_cast<const int32_t*>(order->data)[0] >= 0;
}
