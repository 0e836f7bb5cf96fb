#include <string>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "params/encoder_params.h"

int32_t readParam(SysObjAdaptorSFun* block, int index) { return readIntDialogParam(block, index); }

bool reorderRows(SysObjAdaptorSFun* block) {
    const bsParamRec_tag* order = sysobj::bsGetRunTimeParamInfo(block, kRtpRowOrder);
    if (order == nullptr || order->numElements < 1) return false;
    return static_cast<const int32_t*>(order->data)[0] >= 0;
}

bool codewordLengthFits(SysObjAdaptorSFun* block, int64_t K, int64_t parity) {
    if (K + parity <= INT32_MAX) return true;
    raiseErrorWithValues<comm::system::frameSizeTooLarge>(
        block, "the codeword length N = K + (N - K), parameter 0 plus parameter 1: " +
                   paramValuesText(block, {kParamInfoBits, kParamParityBits}) + ", N = " + std::to_string(K + parity) +
                   ", at most 2147483647");
    return false;
}
