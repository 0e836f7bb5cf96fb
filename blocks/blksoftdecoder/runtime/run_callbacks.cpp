// mdlStart and mdlOutputs of the APP decoder. The record holds every pointer
// a step needs; a step of variable-size inputs first takes their current
// widths, which must hold the same number of trellis steps.
#include <cstdint>

#include "appdec/AppDecoderRecord.h"
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/app_params.h"
#include "runtime/app_step.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

// Fills the record once, so that a step only follows pointers. The order matters in two places: k
// and the width of input 0 must be stored before numSymbols is formed, and the algorithm before
// the branches that test it.
FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int outputType = bsGetOutputPortDataType(block, 0);
    // On failure bnCalloc has recorded dspshared:system:memoryAllocationFailed;
    // the user data stays null and mdlOutputs does nothing.
    auto* r = static_cast<AppDecoderRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(AppDecoderRecord)));
    bsSetUserData(block, r);
    if (r == nullptr) {
        return;
    }
    r->k = readUncodedBits(block);
    r->uWidth = bsGetInputPortWidth(block, 0);
    r->n = readCodedBits(block);
    r->cWidth = bsGetInputPortWidth(block, 1);
    r->uIn = bsGetInputPortSignal(block, 0);
    r->cIn = bsGetInputPortSignal(block, 1);
    r->branchMetrics = bsGetDWork(block, kDWorkBranchMetric);
    r->beta = bsGetDWork(block, kDWorkBeta);
    r->alpha = bsGetDWork(block, kDWorkAlpha);
    r->uOut = bsGetOutputPortSignal(block, 0);
    r->cOut = bsGetOutputPortSignal(block, 1);
    // The divisor is at least 1 once mdlSetWorkWidths has succeeded, because it refuses k < 1. A
    // width of 300 with k = 2 gives 150 symbols.
    r->numSymbols = r->uWidth / r->k;
    r->currAlphaFlag = static_cast<std::int8_t*>(bsGetDWork(block, kDWorkCurrAlphaFlag));
    r->termination = readParam(block, kParamTermination);
    r->algorithm = readParam(block, kParamAlgorithm);
    // Index 2 is the clamp for algorithm 1 but the max* table for algorithm 2, so these branches
    // must match what registerAlgorithm created. Algorithm 3 registers neither set and none is
    // fetched.
    if (r->algorithm == 1) {
        r->intMax = VELSimCommon::GetRTPDataPtr(block, kRtpIntMax);
        r->floor = VELSimCommon::GetRTPDataPtr(block, kRtpFloor);
        r->intMaxExp = VELSimCommon::GetRTPDataPtr(block, kRtpIntMaxExp);
        r->floorExp = VELSimCommon::GetRTPDataPtr(block, kRtpFloorExp);
    } else if (r->algorithm == 2) {
        r->maxStarScale = readParam(block, kParamMaxStarScale);
        r->maxStarTable = VELSimCommon::GetRTPDataPtr(block, kRtpMaxStarTableVec);
        r->maxStarTableLength = readParam(block, kParamMaxStarTableLength);
    }
    // Type 0 selects the double routine and every other type the single one, the same split as
    // createTrueAppConstants makes.
    r->step = kAppStepTable[outputType == 0 ? 0 : 1];
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    auto* r = static_cast<AppDecoderRecord*>(bsGetUserData(block));
    if (r == nullptr) {
        return;
    }
    if (isInputPortVarSize(block, 0)) {
        const std::int32_t w0 = bsGetCurrentInputPortWidth(block, 0);
        const std::int32_t w1 = bsGetCurrentInputPortWidth(block, 1);
        // With k = 1 and n = 2, 100 values on input 0 call for 200 on input 1. A mismatch returns
        // before the record is touched, so it keeps the widths of the last accepted step.
        if (w1 != (w0 / r->k) * r->n) {
            raiseError<comm::system::inconsistentInputWidths>(block);
            return;
        }
        // The decoder reads its sizes from the record, so they must be replaced before the step
        // runs. The signal pointers and work vectors taken in mdlStart stay as they are.
        r->uWidth = w0;
        r->cWidth = w1;
        r->numSymbols = w0 / r->k;
    }
    r->step(nullptr, r, block);
}
