// mdlStart, mdlOutputs, mdlProcessParameters and mdlTerminate of the
// general QAM demodulator. The step and the refresh do nothing without a
// record: a start that stopped on an error leaves none, or one without a
// runner.
#include "callbackbridge/bs.h"
#include "fixpt/qam_llr_fixpt_types.h"
#include "foundation/callback_export.h"
#include "foundation/sfcn_cache.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/qam_demod_params.h"
#include "runtime/fixpt_start.h"
#include "runtime/qam_demod_start.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    if (!runTimeAvailable(block)) {
        return;
    }
    if (VELSimCommon::isInputFloat(block, 0)) {
        startFloatDemod(block);
        return;
    }
    startFixptDemod(block);
    if (!errorPending(block)) {
        registerFixptTypesAtStart(block);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* r = static_cast<GQAMDemodUserData*>(bsGetUserData(block));
    if (r == nullptr || r->runnerFcn == nullptr) {
        return;
    }
    r->runnerFcn(block, r);
}

namespace {

// The host keeps "inverseNoiseVariance" as created: the tuned variance's
// inverse is written into it here, in its fixed-point type, and the ratio's
// view follows the parameter's data.
void refreshInverseNoiseVariance(SysObjAdaptorSFun* block, GQAMDemodUserData* r) {
    double inverse = 0.0;
    if (!readInverseNoiseVariance(block, kParamNoiseVariance, inverse)) {
        return;
    }
    VELSimCommon::ConvertDTypeAndUpdateRTP(block, kNoiseVarianceRtp, &inverse, 0, 0);
    if (!errorPending(block)) {
        repointInverseVariance(r, VELSimCommon::GetRTPDataPtr(block, kNoiseVarianceRtp));
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    auto* r = static_cast<GQAMDemodUserData*>(bsGetUserData(block));
    if (r == nullptr || !hasDialogVariance(block)) {
        return;
    }
    checkNoiseVariance(block, kParamNoiseVariance);
    if (errorPending(block)) {
        return;
    }
    if (r->fixptCache != nullptr) {
        refreshInverseNoiseVariance(block, r);
        return;
    }
    if (!noiseVarianceStaysPositiveIn(block, kParamNoiseVariance, bsGetInputPortDataType(block, 0))) {
        return;
    }
    bsUpdateDlgParamAsRunTimeParam(block, kNoiseVarianceRtp);
    r->noiseVarianceData = VELSimCommon::GetRTPDataPtr(block, kNoiseVarianceRtp);
}

// Destroys a fixed-point cache (merging its logs), then frees the record; a
// second terminate, or one before any start, frees nothing.
FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    auto* r = static_cast<GQAMDemodUserData*>(bsGetUserData(block));
    if (r != nullptr) {
        delete r->fixptCache;
        r->fixptCache = nullptr;
    }
    VELSimCommon::bnFree(r);
    bsSetUserData(block, nullptr);
}
