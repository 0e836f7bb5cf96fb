// mdlCheckParameters: N an integer above 1, the gain a real scalar above 0,
// the reset popup 1..3, the detector an integer above 0 (values beyond 3
// select no detector). The first failure ends the check.
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "messages/messages.h"
#include "timrec/param_checks.h"
#include "timrec/timrec_params.h"
#include "velshared/checkers.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!timrec::checkCommonParameters(block)) {
        return;
    }
    VELSimCommon::dspParamCheckerID checker = initPositiveIntegerScalarChecker(VELSimCommon::ProductPrefix::comm);
    checker.setRelation(5);
    checker.setBound(0);
    checker.check(block, timrec::kParamChoice, dspshared::systemmessagefragment::mapBlkTedMethod(), 0, 0);
}
