// mdlCheckParameters: K and N - K positive integer scalars, the method and
// the arrays real. The arrays' sizes and values are checked once registered,
// in mdlSetWorkWidths.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/encoder_params.h"
#include "workvectors/array_checks.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    namespace fragment = dspshared::systemmessagefragment;
    const VELSimCommon::dspParamCheckerID checker = initPositiveIntegerScalarChecker(VELSimCommon::ProductPrefix::comm);
    if (!checker.check(block, kParamInfoBits, fragment::mapBlkInformationBits(), VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return;
    }
    if (!checker.check(block, kParamParityBits, fragment::mapBlkParityBits(), VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return;
    }
    encoderParamsReal(block);
}
