// mdlInitializeConditions, mdlOutputs and mdlProcessParameters. Both run
// callbacks do nothing without the record (a failed mdlStart).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "params/error_rate_params.h"
#include "runtime/selection.h"
#include "runtime/user_data.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

constexpr int kDouble = 0;
constexpr int kBoolean = 8;

bool pending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

ErrorRateUserData* record(SysObjAdaptorSFun* block) { return static_cast<ErrorRateUserData*>(bsGetUserData(block)); }

double& dworkDouble(SysObjAdaptorSFun* block, int index) { return *static_cast<double*>(bsGetDWork(block, index)); }

// Whether the reset input asks for a clear; raises resetDatatTypeWrong for
// a type other than double or boolean.
bool resetRequested(SysObjAdaptorSFun* block, int port, bool& valid) {
    // The return value alone cannot tell "no clear" from a wrong type, so valid carries the
    // difference.
    valid = true;
    const int type = bsGetInputPortDataType(block, port);
    const void* signal = bsGetInputPortSignal(block, port);
    // The level counts, not an edge: a reset held nonzero clears the totals in each step. Negative
    // values and NaN also count as nonzero.
    if (type == kDouble) return *static_cast<const double*>(signal) != 0.0;
    if (type == kBoolean) return *static_cast<const std::uint8_t*>(signal) != 0;
    raiseError<comm::system::resetDatatTypeWrong>(block);
    valid = false;
    return false;
}

// Variable-size mode: the current widths into the record.
bool takeCurrentWidths(SysObjAdaptorSFun* block, ErrorRateUserData* r, int mode) {
    const int tx = bsGetCurrentInputPortWidth(block, 0);
    const int rx = bsGetCurrentInputPortWidth(block, 1);
    // A single element is expanded against the other input: 1 and 4 give width 4, 1 and 0 give
    // width 0 and an empty kernel loop, while 3 and 4 are refused.
    if (tx != rx && tx != 1 && rx != 1) {
        raiseErrorWithValues<comm::system::txRxLengthsDiffer>(
            block, "in this step Tx input 0 has " + std::to_string(tx) + " elements, Rx input 1 has " +
                       std::to_string(rx));
        return false;
    }
    r->isTxScalar = tx == 1;
    r->isRxScalar = rx == 1;
    r->width = tx == 1 ? rx : tx;
    // The dialog positions stay fixed while the width varies, so they are checked again against
    // this step's width.
    if (mode == kModeDialogSelection) return dialogSelectionFits(block, r->width);
    return true;
}

}  // namespace

// Restarts the totals, the start-up count and the ring position. The Tx buffer keeps its old
// samples, which is harmless to the count: the start-up count covers at least the receive delay,
// so each slot is rewritten before it is compared.
FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    ErrorRateUserData* r = record(block);
    if (r == nullptr) return;
    dworkDouble(block, kDWorkErrors) = 0.0;
    dworkDouble(block, kDWorkSymbols) = 0.0;
    *static_cast<std::int32_t*>(bsGetDWork(block, kDWorkStartDelay)) = 0;
    const std::int32_t width = r->width;
    const int mode = readComputationMode(block);
    if (pending(block)) return;
    *static_cast<std::int32_t*>(bsGetDWork(block, kDWorkCurTx)) = 0;
    // The flags are single bytes, so memset can select the whole frame. Mode 3 sets nothing here,
    // because mdlOutputs marks the flags before each kernel call.
    if (mode == kModeFrame) {
        if (width > 0) std::memset(bsGetDWork(block, kDWorkUseFrame), 1, static_cast<std::size_t>(width));
    } else if (mode == kModeDialogSelection) {
        if (!dialogSelectionFits(block, width)) return;
        markDialogSelection(block, width);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int) {
    ErrorRateUserData* r = record(block);
    if (r == nullptr) return;
    const int mode = readComputationMode(block);
    const bool reset = readResetPort(block);
    if (pending(block)) return;
    if (reset) {
        bool valid = true;
        const bool clear = resetRequested(block, resetPortIndex(mode), valid);
        if (!valid) return;
        // Clearing before the kernel runs lets this step's samples count towards the new totals.
        // Only the totals are cleared; the delay line and start-up count carry on, so no samples
        // are skipped again after a reset.
        if (clear) {
            dworkDouble(block, kDWorkErrors) = 0.0;
            dworkDouble(block, kDWorkSymbols) = 0.0;
        }
    }
    // The widths must be refreshed first, since both the port selection and the kernel use
    // r->width.
    if (isInputPortVarSize(block, 0) && !takeCurrentWidths(block, r, mode)) return;
    if (mode == kModePortSelection && !markPortSelection(block, r->width)) return;
    r->kernel(r, block);
}

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    const bool stop = readStopOption(block);
    // Without the stop option the targets are not registered and index 0 is "Subframe", so nothing
    // may be refreshed.
    if (pending(block) || !stop) return;
    bsUpdateDlgParamAsRunTimeParam(block, kRtpNumErr);
    if (pending(block)) return;
    bsUpdateDlgParamAsRunTimeParam(block, kRtpMaxBits);
}
