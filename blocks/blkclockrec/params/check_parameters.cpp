// mdlCheckParameters: N an integer above 1, the gain a real scalar above 0,
// the reset popup 1..3, the detector an integer above 0 (values beyond 3
// select no detector). The first failure ends the check.
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "messages/messages.h"
#include "timrec/timrec_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

using namespace timrec;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID integerChecker = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    integerChecker.setRelation(5);
    integerChecker.setBound(1);
    if (!integerChecker.check(block, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol(), 0, 0)) {
        return;
    }
    VELSimCommon::dspParamCheckerID gainChecker = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    gainChecker.clearValueRule();
    if (!gainChecker.check(block, kParamGain, fragment::mapBlkErrorUpdateGain(), 0, 0)) {
        return;
    }
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamResetMode, 1, 3)) {
        return;
    }
    integerChecker.setRelation(5);
    integerChecker.setBound(0);
    integerChecker.check(block, kParamChoice, fragment::mapBlkTedMethod(), 0, 0);
}
