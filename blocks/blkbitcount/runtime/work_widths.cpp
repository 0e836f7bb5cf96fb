// mdlSetWorkWidths: the Tx/Rx agreement, the six work vectors and the
// run-time parameters of the stop option and the dialog selection.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/message_values.h"
#include "foundation/port_helpers.h"
#include "params/error_rate_params.h"
#include "runtime/work_widths.h"

using namespace sysobj;

namespace {

// Two port sizes are compared as rows and columns, since equal widths alone do not make them
// agree.
struct Shape {
    int rows;
    int cols;
};

// A one-dimensional port of width W is W x 1.
Shape portShape(SysObjAdaptorSFun* block, int port) {
    // Without dimensions the port's width stands in as the row count, so the shape is still
    // defined.
    const int* dims = bsGetInputPortDimensions(block, port);
    if (dims == nullptr) return {bsGetInputPortWidth(block, port), 1};
    if (bsGetInputPortNumDimensions(block, port) < 2) return {dims[0], 1};
    return {dims[0], dims[1]};
}

bool isOneByOne(const Shape& s) { return s.rows == 1 && s.cols == 1; }

constexpr int kDouble = 0;
constexpr int kInt32 = 6;
constexpr int kBoolean = 8;

// Going through this helper gives each work vector the same setting: its contents are kept when a
// signal size changes.
void addDWork(SysObjAdaptorSFun* block, const char* name, int index, int width, int complexity, int type) {
    configureDWork(block, name, index, width, complexity, type, 1);
    bsSetDWorkRequireResetForSignalSize(block, index, BS_VARIABLE_SIZE_STATE_KEEP);
}

}  // namespace

// A one-dimensional port of 4 agrees with 4 x 1, but 1 x 4 does not agree with 4 x 1 although both
// hold four elements.
bool areTxRxDimsCompatible(SysObjAdaptorSFun* block, int a, int b) {
    const Shape sa = portShape(block, a);
    const Shape sb = portShape(block, b);
    return (sa.rows == sb.rows && sa.cols == sb.cols) || isOneByOne(sa) || isOneByOne(sb);
}

// Each stage stops at the first error, so nothing is sized from a value that failed its check. The
// number of work vectors is set before any is configured, and likewise the number of run-time
// parameters before any is registered.
FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    // A variable-size input 0 skips this comparison.
    if (!isInputPortVarSize(block, 0) && !areTxRxDimsCompatible(block, 1, 0)) {
        raiseErrorWithValues<comm::system::txRxLengthsDiffer>(
            block, "Tx input 0 is " + inputDimsText(block, 0) + ", Rx input 1 is " + inputDimsText(block, 1));
        return;
    }
    // Held in 64 bits so that the range test comes before narrowing. The largest int32 value is
    // refused as well, because one is added to the delay below.
    const std::int64_t rd = readReceiveDelay(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    // mdlCheckParameters keeps "txBuff" (p0 + 1 elements) within int32.
    if (rd < 0 || rd >= std::numeric_limits<std::int32_t>::max()) {
        raiseDelaysTooLarge(block);
        return;
    }
    if (!bsSetNumDWork(block, kNumErrorRateDWorks)) return;
    // The wider port decides: a scalar against a 4-element input needs four flags. mdlStart
    // derives the record's width by the same rule.
    const int width = std::max(bsGetInputPortWidth(block, 0), bsGetInputPortWidth(block, 1));
    addDWork(block, "useFrame", kDWorkUseFrame, width, 0, kBoolean);
    // One element more than the delay, so a delay of 3 gives 4 and a delay of 0 still gives 1. The
    // elements take the type and complexity of input 0.
    addDWork(block, "txBuff", kDWorkTxBuffer, static_cast<int>(rd) + 1, bsGetInputPortComplexSignal(block, 0),
             bsGetInputPortDataType(block, 0));
    addDWork(block, "curTx", kDWorkCurTx, 1, 0, kInt32);
    addDWork(block, "STDelay", kDWorkStartDelay, 1, 0, kInt32);
    addDWork(block, "errors", kDWorkErrors, 1, 0, kDouble);
    addDWork(block, "symbols", kDWorkSymbols, 1, 0, kDouble);

    const int mode = readComputationMode(block);
    const bool stop = readStopOption(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    const bool subframe = mode == kModeDialogSelection;
    // The stop option brings two parameters and the dialog selection one, giving 0 to 3. The count
    // has to match the registrations below.
    const int count = (stop ? 2 : 0) + (subframe ? 1 : 0);
    if (count > 0) {
        if (!bsSetNumRunTimeParams(block, count)) {
            raiseError<dspshared::system::rtpAllocFailed>(block);
            return;
        }
        if (stop) {
            bsRegDlgParamAsRunTimeParam(block, kParamTargetErrors, kRtpNumErr, "NumErr", kDouble);
            bsRegDlgParamAsRunTimeParam(block, kParamMaxSymbols, kRtpMaxBits, "MaxBits", kDouble);
        }
        // The index depends on the stop option, and selection.cpp finds the parameter through the
        // same function, so the two must stay in step.
        if (subframe) bsRegDlgParamAsRunTimeParam(block, kParamSelected, subframeRtpIndex(stop), "Subframe", kDouble);
    }
    if (bsGetErrorStatus(block) != nullptr) return;
    // Multiple instances are supported only when the block has exactly one output port.
    bsSupportsMultipleExecInstances(block, bsGetNumOutputPorts(block) == 1);
}
