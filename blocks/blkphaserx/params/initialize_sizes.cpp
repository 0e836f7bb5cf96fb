// mdlInitializeSizes: dialog parameters, ports, sample times, user data and
// options of the M-PSK demodulator.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/demod_sizes.h"
#include "modulation/error_status.h"
#include "modulation/shared_callbacks.h"
#include "params/psk_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

// The port settings every demodulator input shares; dimensions set by the caller.
void configureInput(SysObjAdaptorSFun* block, int port, int complexSignal, DimensionsMode_T mode) {
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortComplexSignal(block, port, complexSignal);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortSampleTime(block, port, -1.0);
    bsSetInputPortDimensionsMode(block, port, mode);
}

// Ports, sample-time count, work-vector count, user data and options of a
// demodulator whose complex samples arrive on firstInputPort. A refused
// setter ends it without a message.
void configureDemodPorts(SysObjAdaptorSFun* block, int firstInputPort, bool variancePort, bool singlesAllowed,
                         bool singleRate, bool inheritDimsMode) {
    if (!registerCheckedParams(block, kNumPskParams)) {
        return;
    }
    bsSetNumSampleTimes(block, singleRate ? 1 : -1);
    if (!bsSetNumInputPorts(block, 1 + (variancePort ? 1 : 0))) {
        return;
    }
    const DimensionsMode_T dataMode = inheritDimsMode ? INHERIT_DIMS_MODE : FIXED_DIMS_MODE;
    if (!bsSetInputPortDimensionInfo(block, firstInputPort, getDefaultDimensionInfo())) {
        return;
    }
    configureInput(block, firstInputPort, 1, dataMode);
    if (variancePort) {
        if (!bsSetInputPortMatrixDimensions(block, firstInputPort + 1, 1, 1)) {
            return;
        }
        configureInput(block, firstInputPort + 1, 0, FIXED_DIMS_MODE);
    }

    if (!configureRealOutputPort(block, getDialogOutputDataTypeId, singlesAllowed, dataMode) ||
        !bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kPskOptions);
    if (!singleRate) {
        bsSetOptions(block, bsGetOptions(block) | 0x4000000u);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumPskParams)) {
        return;
    }
    configureDemodPorts(block, 0, hasVariancePort(block), true, true, true);
    if (errorPending(block)) {
        return;
    }
    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);
    if (isSoftDecisionOutput(block) && isVarianceFromDialog(block)) {
        bsSetSFcnParamTunable(block, kParamNoiseVariance, 1);
    }
    bsSetModelReferenceNormalModeSupport(block, 2);
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetORVCG(block, true);
}
