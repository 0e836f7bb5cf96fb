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
    // The data input and the output share this mode, so both are either inherited or fixed.
    const DimensionsMode_T dataMode = inheritDimsMode ? INHERIT_DIMS_MODE : FIXED_DIMS_MODE;
    if (!bsSetInputPortDimensionInfo(block, firstInputPort, getDefaultDimensionInfo())) {
        return;
    }
    configureDemodInputPort(block, firstInputPort, 1, dataMode);
    if (variancePort) {
        // The variance is one 1-by-1 value and keeps fixed dimensions even when the data ports
        // inherit their mode.
        if (!bsSetInputPortMatrixDimensions(block, firstInputPort + 1, 1, 1)) {
            return;
        }
        configureDemodInputPort(block, firstInputPort + 1, 0, FIXED_DIMS_MODE);
    }

    if (!configureRealOutputPort(block, getDialogOutputDataTypeId, singlesAllowed, dataMode) ||
        !bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kPskOptions);
    if (!singleRate) {
        // The flag is added to the options read back from the block; setting it alone would lose
        // kPskOptions.
        bsSetOptions(block, bsGetOptions(block) | 0x4000000u);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    // Registration has to succeed before hasVariancePort reads the parameters that decide between
    // one and two input ports.
    if (!VELSimCommon::registerSFunctionParams(block, kNumPskParams)) {
        return;
    }
    configureDemodPorts(block, 0, hasVariancePort(block), true, true, true);
    // configureDemodPorts returns no status, so a pending error is the sign that the rest must be
    // skipped.
    if (errorPending(block)) {
        return;
    }
    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);
    // The dialog variance enters the computation in this case alone: hard decisions and integer
    // output use none, and with a variance port it arrives as a signal.
    if (isSoftDecisionOutput(block) && isVarianceFromDialog(block)) {
        bsSetSFcnParamTunable(block, kParamNoiseVariance, 1);
    }
    bsSetModelReferenceNormalModeSupport(block, 2);
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetORVCG(block, true);
}
