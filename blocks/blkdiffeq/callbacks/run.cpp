// mdlOutputs and mdlProcessParameters: one step through the filter object,
// and the refresh of its coefficients after a tunable parameter changed.
#include "callbackbridge/bs.h"
#include "diffeq/TunableDSPSFcnCache.h"
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "velshared/params.h"

using namespace diffeq;

namespace {

TunableDSPSFcnCache* filterObject(SysObjAdaptorSFun* block) {
    return static_cast<TunableDSPSFcnCache*>(sysobj::bsGetUserData(block));
}

}  // namespace

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    if (TunableDSPSFcnCache* object = filterObject(block)) {
        object->outputs();
    }
}

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    if (!coeffsFromDialog(block)) {
        return;  // coefficients from ports need no refresh
    }
    const int type = readFilterMode(block, kParamFilterType);
    if ((type == kAllPole || type == kIir) && !canUseFloatFastPath(block, 0)) {
        const VELSimCommon::dspParam denominator(block, VELSimCommon::ProductPrefix::dsp, kParamDenominator,
                                                 dspshared::systemmessagefragment::mapBlkDenominatorCoefficients());
        if (sysobj::bsGetErrorStatus(block) != nullptr) {
            return;
        }
        checkA0IsOne(block, denominator);
    }
    // The refresh runs whatever the a0 check reported.
    if (TunableDSPSFcnCache* object = filterObject(block)) {
        object->refreshRunTimeParams(block);
    }
}
