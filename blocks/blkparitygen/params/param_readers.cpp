/*
 * Reads the encoder's scalars, names its dialog parameters for messages, and answers two questions
 * the callbacks share: whether rows are reordered and whether N fits int32. Scalars are read from
 * the dialog, while the reordering test looks at the registered run-time parameter, so its answer
 * depends on when it is asked.
 */
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "params/encoder_params.h"
#include "velshared/params.h"

int32_t readParam(SysObjAdaptorSFun* block, int index) { return readIntDialogParam(block, index); }

std::string encoderParamName(int index) {
    static constexpr const char* kNames[kNumEncoderParams] = {
        "K, information bits",    "N - K, parity bits",     "Encoding method",
        "A, row indices",         "A, start of each column", "A, ones in each column",
        "B, row indices",         "B, column starts",       "B, ones per column",
        "L, row indices",         "L, column starts",       "L, ones per column",
        "Row order"};
    // An index outside 0 to 12 gets an empty name instead of a read beyond the table.
    return VELSimCommon::dspParamField(index, index >= 0 && index < kNumEncoderParams ? kNames[index] : "");
}

bool reorderRows(SysObjAdaptorSFun* block) {
    const bsParamRec_tag* order = sysobj::bsGetRunTimeParamInfo(block, kRtpRowOrder);
    if (order == nullptr || order->numElements < 1) return false;
    return static_cast<const int32_t*>(order->data)[0] >= 0;
}

bool codewordLengthFits(SysObjAdaptorSFun* block, int64_t K, int64_t parity) {
    // The sum is formed in 64 bits: 2147483647 + 1 gives 2147483648 and is refused, where int32
    // would overflow.
    if (K + parity <= INT32_MAX) return true;
    raiseErrorWithValues<comm::system::frameSizeTooLarge>(
        block, "the codeword length N = K + (N - K), parameter 0 plus parameter 1: " +
                   paramValuesText(block, {kParamInfoBits, kParamParityBits}) + ", N = " + std::to_string(K + parity) +
                   ", at most 2147483647");
    return false;
}
