// mdlCheckParameters: the popups, M and the phase rotation, in that order,
// stopping at the first group that fails.
#include "foundation/callback_export.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/mary_checks.h"
#include "modulation/value_checks.h"
#include "params/dpsk_mod_params.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkDPSKModPopups(block);
    if (errorPending(block)) {
        return;
    }
    checkMaryNumber(block, kParamM, isBitInput(block), isMappingSecondChoice(block), false);
    if (errorPending(block)) {
        return;
    }
    checkPhaseRotation(block, kParamPhaseRotation);
}
