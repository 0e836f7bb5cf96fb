// mdlCheckParameters: N an integer above 1, the gain a real scalar above 0,
// the reset popup 1..3, the error-sign popup 1..2. The first failure ends
// the check.
#include "foundation/callback_export.h"
#include "timrec/param_checks.h"
#include "timrec/timrec_params.h"
#include "velshared/params.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!timrec::checkCommonParameters(block)) {
        return;
    }
    VELSimCommon::dspIsPopupParamValid(block, timrec::kParamChoice, 1, 2, "Error sign");
}
