// mdlCheckParameters: the popups and the phase offset, in order, stopping at
// the first failure. The fixed-point word and fraction lengths are checked
// by mdlSetWorkWidths, on the fixed-point path only.
#include "foundation/callback_export.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/params.h"

using VELSimCommon::dspIsPopupParamValid;

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!dspIsPopupParamValid(block, kParamOutputForm, 1, 2)) {
        return;
    }
    const bool typeValid = isBitOutput(block) ? dspIsPopupParamValid(block, kParamBitOutputType, 1, 11)
                                              : dspIsPopupParamValid(block, kParamIntOutputType, 1, 10);
    if (!typeValid) {
        return;
    }
    checkPhaseOffset(block, kParamPhaseOffset);
    if (errorPending(block) || !dspIsPopupParamValid(block, kParamRateOptions, 1, 3) ||
        !dspIsPopupParamValid(block, kParamSinCosMode, 1, 2) || errorPending(block)) {
        return;
    }
    dspIsPopupParamValid(block, kParamRounding, 1, 7) && dspIsPopupParamValid(block, kParamOverflow, 1, 2) &&
        dspIsPopupParamValid(block, kParamAccumulatorMode, 1, 3) &&
        dspIsPopupParamValid(block, kParamMappingInputMode, 1, 2);
}
