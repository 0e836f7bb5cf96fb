// mdlSetWorkWidths: the ten run-time parameters (the compressed columns of
// A, B and L and the row order), their checks, and two or three work vectors.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "params/encoder_params.h"
#include "workvectors/array_checks.h"

using namespace sysobj;

namespace {

// Type ids as packInputBits numbers them: 2 is int8_t and 6 is int32_t.
constexpr int kInt8 = 2;
constexpr int kInt32 = 6;
// Entry i names run-time parameter i, so the order must follow EncoderRunTimeParam.
constexpr const char* kRtpNames[kNumRunTimeParams] = {
    "RTP_A_RowIndices", "RTP_A_RowStartLoc", "RTP_A_ColumnSum", "RTP_B_RowIndices", "RTP_B_RowStartLoc",
    "RTP_B_ColumnSum",  "RTP_L_RowIndices",  "RTP_L_RowStartLoc", "RTP_L_ColumnSum", "RTP_RowOrder"};

}  // namespace

// The order of steps matters: registration comes first because encoderArraysValid and reorderRows
// read the registered copies, and the work vectors come last because their number depends on the
// row order.
FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    if (!bsSetNumRunTimeParams(block, kNumRunTimeParams)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    // Dialog parameter 3 + i becomes run-time parameter i, so B's column starts, dialog parameter
    // 7, land at index 4.
    for (int i = 0; i < kNumRunTimeParams; ++i) {
        bsRegDlgParamAsRunTimeParam(block, kParamFirstArray + i, i, kRtpNames[i], kInt32);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    const int64_t K = readParam(block, kParamInfoBits);
    const int64_t parity = readParam(block, kParamParityBits);
    if (K < 1 || parity < 1) return;  // refused by the parameter checks
    // Keeps K + parity within int for the casts that size the work vectors.
    if (!codewordLengthFits(block, K, parity)) return;
    if (!encoderArraysValid(block, K, parity)) return;
    const bool reorder = reorderRows(block);
    // With K = 4 and N - K = 3 the vectors hold 4, 7 and, when reordering, 3 bytes.
    if (!bsSetNumDWork(block, reorder ? 3 : 2)) return;
    configureDWork(block, "Int8Input", kDWorkInput, static_cast<int>(K), 0, kInt8, 2);
    configureDWork(block, "Int8Output", kDWorkOutput, static_cast<int>(K + parity), 0, kInt8, 2);
    if (reorder) configureDWork(block, "ReorderBuffer", kDWorkReorder, static_cast<int>(parity), 0, kInt8, 0);
}
