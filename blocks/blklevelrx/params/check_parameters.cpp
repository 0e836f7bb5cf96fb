// mdlCheckParameters: popups, M, then the value the normalisation uses.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/pam_params.h"

// The rules for M depend on the output form and the mapping, so the popups must hold valid choices
// before M is checked. An error from one step ends the checks.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkPAMPopups(block);
    if (errorPending(block)) {
        return;
    }
    checkPAMMaryNumber(block);
    if (errorPending(block)) {
        return;
    }
    checkNormalizationParam(block, getNormalizationParam(block), kParamMinDistance, kParamAveragePower,
                            kParamPeakPower);
}
