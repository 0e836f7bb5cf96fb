// mdlCheckParameters: the dialog checks in order, stopping at the first
// failure.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/error_status.h"
#include "modulation/mary_checks.h"
#include "modulation/value_checks.h"
#include "params/psk_params.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    // Popups come first because the later steps choose their tests by output form, mapping and
    // variance source.
    checkPskDemodPopups(block);
    if (errorPending(block)) {
        return;
    }
    checkMaryNumber(block, kParamM, isBitOutput(block), isGrayMapping(block), true);
    if (errorPending(block)) {
        return;
    }
    checkPhaseOffset(block, kParamPhaseOffset);
    if (errorPending(block)) {
        return;
    }
    // With a variance port the value comes from the signal, so the dialog field is left untested.
    if (!hasVariancePort(block)) {
        checkNoiseVariance(block, kParamNoiseVariance);
        if (errorPending(block)) {
            return;
        }
    }
    // Comes last because M decides how many labels are examined.
    checkUserMapping(block);
}
