// mdlStart, mdlOutputs and mdlProcessParameters of the general QAM
// demodulator (mdlTerminate is the shared record-freeing one). The step and
// the refresh do nothing without a record: a start that stopped on an error
// leaves none.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/qam_demod_params.h"
#include "runtime/qam_demod_start.h"
#include "velshared/rtp.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    if (floatRunTimeAvailable(block)) {
        startFloatDemod(block);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* r = static_cast<GQAMDemodUserData*>(bsGetUserData(block));
    if (r == nullptr || r->runnerFcn == nullptr) {
        return;
    }
    r->runnerFcn(block, r);
}

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    auto* r = static_cast<GQAMDemodUserData*>(bsGetUserData(block));
    if (r == nullptr || !hasDialogVariance(block)) {
        return;
    }
    checkNoiseVariance(block, kParamNoiseVariance);
    if (errorPending(block) ||
        !noiseVarianceStaysPositiveIn(block, kParamNoiseVariance, bsGetInputPortDataType(block, 0))) {
        return;
    }
    bsUpdateDlgParamAsRunTimeParam(block, kNoiseVarianceRtp);
    r->noiseVarianceData = VELSimCommon::GetRTPDataPtr(block, kNoiseVarianceRtp);
}
