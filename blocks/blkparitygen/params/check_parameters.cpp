// mdlCheckParameters: K and N - K positive integer scalars, the arrays full
// numeric arrays (they become run-time parameters), the method and the
// arrays real, and the arrays whole numbers. Their contents are checked once
// registered, in mdlSetWorkWidths.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "messages/velshared_system.h"
#include "params/encoder_params.h"
#include "workvectors/array_checks.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    namespace fragment = dspshared::systemmessagefragment;
    const VELSimCommon::dspParamCheckerID checker = initPositiveIntegerScalarChecker(VELSimCommon::ProductPrefix::comm);
    if (!checker.check(block, kParamInfoBits, fragment::mapBlkInformationBits(), VELSimCommon::PARAM_ERROR_REPORT, 0) ||
        !checker.check(block, kParamParityBits, fragment::mapBlkParityBits(), VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return;
    }
    for (int index = kParamFirstArray; index < kNumEncoderParams; ++index) {
        const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index);
        if (a != nullptr && (yxIsNumeric(a) || yxIsLogical(a)) && !yxIsSparse(a)) continue;
        VELSimCommon::dspError(
            block, velshared::system::paramCheckFailed(encoderParamName(index), std::string("a full numeric array")),
            paramValueText(block, index));
        return;
    }
    if (encoderParamsReal(block)) encoderArraysWhole(block);
}
