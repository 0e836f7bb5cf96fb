// mdlSetWorkWidths: on the fixed-point path the dialog's word and fraction
// lengths first; then the held samples (three work vectors in the input's
// type), the multirate decision and phase work vectors, and in phase case 4
// the run-time parameters "cosNegInitPhase" and "sinNegInitPhase".
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "modulation/rate_options.h"
#include "params/fixpt_params.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// Sizes the block's storage before a run. Parameter checks come first, then the number and types
// of the work vectors, then the run-time parameters of a general phase offset, and a pending error
// ends the sequence at the next check. The indexes used here are the ones mdlStart and
// mdlInitializeConditions later fetch by, so both sides must change together.
constexpr int kInt8Type = 2;
constexpr int kBooleanType = 8;
constexpr int kDoubleType = 0;

void configureMultirateWork(SysObjAdaptorSFun* block) {
    // Six vectors are the three held samples plus idxMSB, idxLSB and inpSampCount; multitasking
    // adds the first-hit flag as the seventh. The flag therefore needs the last index, as the
    // other six must fit a count of 6.
    if (bsGetSolverMode(block) == 2) {
        bsSetNumDWork(block, 7);
        configureDWork(block, "firstInpHitFlag", kDWorkFirstInpHitFlag, 1, 0, kBooleanType, 1);
    } else {
        bsSetNumDWork(block, 6);
    }
    configureDWork(block, "idxMSB", kDWorkIdxMSB, 1, 0, kInt8Type, 1);
    configureDWork(block, "idxLSB", kDWorkIdxLSB, 1, 0, kInt8Type, 1);
    configureDWork(block, "inpSampCount", kDWorkInpSampCount, 1, 0, kBooleanType, 1);
}

void createScalarRtp(SysObjAdaptorSFun* block, int index, const char* name, double value, int typeId) {
    const int dims[2] = {1, 1};
    // The value is handed over as a double with a 1-by-1 shape and converted to typeId; callers
    // look for a failure with errorPending.
    VELSimCommon::ConvertDTypeAndCreateRTP(block, &value, 2, dims, kDoubleType, 0, index, name, typeId, 0, 0, 0,
                                           nullptr);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    warnForFrameUpgradeByRateOptions(block);
    if (!isFloatingPointPath(block)) {
        checkFixptParams(block);
        if (errorPending(block)) {
            return;
        }
    }
    if (bsGetNumSampleTimes(block) < 2) {
        bsSetNumDWork(block, 3);
    } else {
        configureMultirateWork(block);
    }
    const int inputType = bsGetInputPortDataType(block, 0);
    // mdlInitializeConditions clears one element of the input's type in each of these vectors, so
    // a change of width or type here needs the same change there.
    configureDWork(block, "reUMean", kDWorkReUMean, 1, 0, inputType, 1);
    configureDWork(block, "imUMean", kDWorkImUMean, 1, 0, inputType, 1);
    configureDWork(block, "lookup", kDWorkLookup, 1, 0, inputType, 1);
    if (errorPending(block)) {
        return;
    }
    if (isGeneralPhaseOffset(block)) {
        if (!bsSetNumRunTimeParams(block, 2)) {
            VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
            return;
        }
        double c = 0.0;
        double s = 0.0;
        getNegInitPhaseCosSin(block, &c, &s);
        // Both parameters share one type, so cosine and sine of the negated phase have the same
        // scaling.
        const int sinCosType = getSinCosDataTypeId(block, 0);
        createScalarRtp(block, kRtpCosNeg, "cosNegInitPhase", c, sinCosType);
        if (errorPending(block)) {
            return;
        }
        createScalarRtp(block, kRtpSinNeg, "sinNegInitPhase", s, sinCosType);
        if (errorPending(block)) {
            return;
        }
    } else {
        bsSetNumRunTimeParams(block, 0);
    }
    if (isSingleRate(block, 0)) {
        bsSupportsMultipleExecInstances(block, true);
    }
}
