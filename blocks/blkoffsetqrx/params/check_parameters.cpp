// mdlCheckParameters: the popups and the phase offset, in order, stopping at
// the first failure. The fixed-point word and fraction lengths are checked
// by mdlSetWorkWidths, on the fixed-point path only.
#include "foundation/callback_export.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "modulation/type_rules.h"
#include "modulation/value_checks.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/params.h"

using VELSimCommon::dspIsPopupParamValid;
namespace frag = dspshared::systemmessagefragment;

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!dspIsPopupParamValid(block, kParamOutputForm, 1, 2, frag::mapBlkOutputType())) {
        return;
    }
    // Read only after the output form has passed its range check, because it picks which of the
    // two type popups is checked; the other one is not examined.
    const bool bits = isBitOutput(block);
    const bool typeValid = bits ? dspIsPopupParamValid(block, kParamBitOutputType, 1, 11, outputDataTypeField(bits))
                                : dspIsPopupParamValid(block, kParamIntOutputType, 1, 10, outputDataTypeField(bits));
    if (!typeValid) {
        return;
    }
    // Its outcome shows only as a pending error, so errorPending has to come first in the next
    // condition, before a popup check could run.
    checkPhaseOffset(block, kParamPhaseOffset);
    if (errorPending(block) || !dspIsPopupParamValid(block, kParamRateOptions, 1, 3, frag::mapBlkRateOptions()) ||
        !dspIsPopupParamValid(block, kParamSinCosMode, 1, 2, frag::mapBlkFixedpointSincosDtMode()) ||
        errorPending(block)) {
        return;
    }
    // The chain is used for its short circuit and its value is dropped: each popup is checked only
    // if those before it were valid, so a single failure is reported. Nothing follows, so no
    // return is needed.
    dspIsPopupParamValid(block, kParamRounding, 1, 7, frag::mapBlkFixedpointRoundingMode()) &&
        dspIsPopupParamValid(block, kParamOverflow, 1, 2, frag::mapBlkFixedpointOverflowMode()) &&
        dspIsPopupParamValid(block, kParamAccumulatorMode, 1, 3, frag::mapBlkFixedpointAccumulatorDataMode()) &&
        dspIsPopupParamValid(block, kParamMappingInputMode, 1, 2, frag::mapBlkFixedpointMappingInputDataMode());
}
