// mdlCheckParameters of the OQPSK modulator: the popups, the phase offset,
// the output type code and, for a fixed-point output, its word and fraction
// lengths, in that order; the first failure ends the checks.
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/oqpsk_mod_params.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace {

namespace frag = dspshared::systemmessagefragment;
using VELSimCommon::dspError;
using VELSimCommon::dspIsPopupParamValid;
using VELSimCommon::ProductPrefix;

// Validates the modulator's dialog values step by step, leaving the first failure as the block's
// pending error. The popups are checked first, then the phase offset, then the output type code,
// which alone decides whether the word and fraction lengths are looked at. Helpers report through
// the pending error rather than a result where they return nothing, so callers test errorPending
// before going on. Values that isParamEmptyInSimMode1 reports as empty are passed over without an
// error.
bool isIntegerScalar(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment) {
    return initIntegerScalarChecker(ProductPrefix::comm)
        .check(block, index, fragment, VELSimCommon::PARAM_ERROR_SILENT, 0);
}

// The view of a parameter could be built (it is numeric or logical).
bool readable(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment) {
    // Built for its effect on the error status alone. An error already pending also gives false,
    // so call this with a clear status.
    const VELSimCommon::dspParam param(block, ProductPrefix::comm, index, fragment);
    return !errorPending(block);
}

bool popupsPass(SysObjAdaptorSFun* block) {
    if (!dspIsPopupParamValid(block, kParamInputType, 1, 2, frag::mapBlkInputType()) ||
        !dspIsPopupParamValid(block, kParamRateOptions, 1, 3, frag::mapBlkRateOptions())) {
        return false;
    }
    return isParamEmptyInSimMode1(block, kParamFracLengthMode) ||
           dspIsPopupParamValid(block, kParamFracLengthMode, 1, 2, frag::mapBlkOutputFractionLengthMode());
}

void checkFracLength(SysObjAdaptorSFun* block) {
    if (isParamEmptyInSimMode1(block, kParamFracLength)) {
        return;
    }
    // The checker runs silently so that the message raised here is the one the user sees.
    if (!isIntegerScalar(block, kParamFracLength, frag::mapBlkOutputFractionLength())) {
        raiseParamError<comm::system::outFracLenNotInt>(block, kParamFracLength, frag::mapBlkOutputFractionLength());
    }
}

void checkOutputTypeCode(SysObjAdaptorSFun* block) {
    if (isParamEmptyInSimMode1(block, kParamOutputTypeCode)) {
        return;
    }
    if (!isIntegerScalar(block, kParamOutputTypeCode, frag::mapBlkOutputDatatypeId())) {
        raiseParamError<comm::system::outNotIntScalar>(block, kParamOutputTypeCode, frag::mapBlkOutputDatatypeId());
        return;
    }
    const int code = readTruncatedParam(block, kParamOutputTypeCode, frag::mapBlkOutputDatatypeId());
    // A code of -4 or below is refused except in simulation mode 1, where it passes without a
    // message; -2 leads on to the length checks, and a code such as 0 needs none.
    if (code <= -4) {
        if (sysobj::bsGetSimMode(block) != 1) {
            refuseOutputTypeCode(block);
        }
        return;
    }
    if (code == -2) {
        checkFixptOutputLengths(block);
    }
}

}  // namespace

void refuseOutputTypeCode(SysObjAdaptorSFun* block) {
    // The message starts with the entered value's text, followed by the accepted codes and the
    // name of the dialog field.
    raiseErrorWithValues<dspshared::system::dataTypeUnsupported>(
        block,
        paramValueText(block, kParamOutputTypeCode) + "; the codes are -2 (signed fixed point), -1, 0, 1, 2, 4 and 6",
        "that " + VELSimCommon::dspParamField(kParamOutputTypeCode, frag::mapBlkOutputDatatypeId()) + " asks for", "");
}

void checkFixptOutputLengths(SysObjAdaptorSFun* block) {
    if (isParamEmptyInSimMode1(block, kParamWordLength) ||
        !readable(block, kParamWordLength, frag::mapBlkOutputWordLength())) {
        return;
    }
    VELSimCommon::dspParamCheckerID wordLength = initIntegerScalarChecker(ProductPrefix::comm);
    wordLength.setRelation(5);
    wordLength.setBound(1);
    if (!wordLength.check(block, kParamWordLength, frag::mapBlkOutputWordLength(), VELSimCommon::PARAM_ERROR_SILENT,
                          0)) {
        raiseParamError<comm::system::outWdLenNotIntGE2>(block, kParamWordLength, frag::mapBlkOutputWordLength());
        return;
    }
    // The mode popup is tested again because this function can be called from outside this file,
    // without popupsPass having run.
    if (isParamEmptyInSimMode1(block, kParamFracLengthMode) ||
        !readable(block, kParamFracLengthMode, frag::mapBlkOutputFractionLengthMode()) ||
        !dspIsPopupParamValid(block, kParamFracLengthMode, 1, 2, frag::mapBlkOutputFractionLengthMode())) {
        return;
    }
    // The fraction length counts in mode 2 only, so in mode 1 a bad entry there is not reported.
    if (readTruncatedParam(block, kParamFracLengthMode, frag::mapBlkOutputFractionLengthMode()) == 2) {
        checkFracLength(block);
    }
}

void checkOqpskModParameters(SysObjAdaptorSFun* block) {
    if (!popupsPass(block)) {
        return;
    }
    checkPhaseOffset(block, kParamPhaseOffset);
    // An error from the phase offset must end the checks here, or the type code check would run
    // with it still pending.
    if (errorPending(block)) {
        return;
    }
    checkOutputTypeCode(block);
}

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkOqpskModParameters(block);
}
