// mdlCheckParameters: the popups, M and the phase rotation, in that order,
// stopping at the first group that fails.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/mary_checks.h"
#include "modulation/value_checks.h"
#include "params/dpsk_demod_params.h"
#include "velshared/params.h"

using VELSimCommon::dspIsPopupParamValid;
namespace frag = dspshared::systemmessagefragment;

// The popup group must pass first, because the M test below is given the output form and the
// mapping read from those popups.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (dspIsPopupParamValid(block, kParamOutputForm, 1, 2, frag::mapBlkOutputType())) {
        // The upper limit depends on the output form, so that popup is tested before this one: a
        // value of 11 passes for bits and is refused for integers, whose list ends at 10.
        dspIsPopupParamValid(block, kParamOutputDataType, 1, isBitOutput(block) ? 11 : 10,
                             frag::mapBlkOutputDataType());
        dspIsPopupParamValid(block, kParamMapping, 1, 2, frag::mapBlkMapping());
    }
    if (errorPending(block)) {
        return;
    }
    checkMaryNumber(block, kParamM, isBitOutput(block), isMappingSecondChoice(block), true);
    if (errorPending(block)) {
        return;
    }
    checkPhaseRotation(block, kParamPhaseRotation);
}
