// mdlInitializeSizes: dialog parameters, ports (with the variance port of a
// soft decision that takes its variance from input 1), sample times, user
// data and options of the general QAM demodulator. A refused port setter
// ends it without a message.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/demod_sizes.h"
#include "modulation/error_status.h"
#include "modulation/shared_callbacks.h"
#include "params/qam_demod_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

bool configureInputs(SysObjAdaptorSFun* block, bool variancePort) {
    if (!bsSetNumInputPorts(block, variancePort ? 2 : 1) ||
        !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    configureDemodInputPort(block, 0, 1, INHERIT_DIMS_MODE);
    if (!variancePort) {
        return true;
    }
    configureDemodInputPort(block, 1, 0, FIXED_DIMS_MODE);
    return bsSetInputPortMatrixDimensions(block, 1, 1, 1);
}

// Ports and the block's own declarations; false ends sizing.
bool setupPorts(SysObjAdaptorSFun* block, bool variancePort) {
    if (!registerCheckedParams(block, kNumQamDemodParams)) {
        return false;
    }
    bsSetNumSampleTimes(block, 1);
    if (!configureInputs(block, variancePort) ||
        !configureRealOutputPort(block, getDialogOutputDataTypeId, true, INHERIT_DIMS_MODE) ||
        !bsSetNumDWork(block, -1)) {
        return false;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kQamDemodOptions);
    return !errorPending(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumQamDemodParams)) {
        return;
    }
    if (!setupPorts(block, hasVariancePort(block))) {
        return;
    }
    bsRegMdlSetInputPortDimensionsModeFcn(block, &mdlSetInputPortDimsMode);
    if (hasDialogVariance(block)) {
        bsSetSFcnParamTunable(block, kParamNoiseVariance, 1);
    }
    if (!bsSetNumDWork(block, 0)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetModelReferenceNormalModeSupport(block, 2);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetORVCG(block, true);
}
