// mdlProcessParameters: a tuned dialog variance of the soft decisions becomes
// the new "noiseVariance"; a rejected one leaves the old value in force.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/psk_params.h"
#include "runtime/MPSKDemodFltPtClass.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// A real scalar greater than 0.
bool checkTunedVariance(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID checker(VELSimCommon::ProductPrefix::comm);
    checker.setValueClass(3);
    checker.setDimsRule(1);
    checker.setComplexityRule(1);
    checker.setRelation(5);
    checker.setBoundDouble(0.0);
    checker.check(block, kParamNoiseVariance, dspshared::systemmessagefragment::mapBlkNoiseVariance(), 0, 0);
    return !errorPending(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    if (!isSoftDecisionOutput(block) || !isVarianceFromDialog(block)) {
        return;
    }
    auto* cache = static_cast<MPSKDemodFltPtClass*>(bsGetUserData(block));
    if (cache == nullptr) {
        return;  // a start that stopped: nothing runs
    }
    if (!checkTunedVariance(block) ||
        !noiseVarianceStaysPositiveIn(block, kParamNoiseVariance, bsGetInputPortDataType(block, 0))) {
        return;
    }
    const int last = bsGetNumRunTimeParams(block) - 1;
    bsUpdateDlgParamAsRunTimeParam(block, last);
    if (errorPending(block)) {
        return;
    }
    cache->record.noiseVariance = VELSimCommon::GetRTPDataPtr(block, last);
}
