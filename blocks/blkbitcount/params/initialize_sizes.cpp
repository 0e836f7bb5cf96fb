// mdlInitializeSizes: ten parameters, the data, selection and reset inputs
// by mode, the result port or none (workspace output), options and
// tunability.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "params/error_rate_params.h"
#include "velshared/params.h"

using namespace sysobj;

// Declared here because mdlInitializeSizes registers its address; the definition is with the
// dimension callbacks.
FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode);

namespace {

bool pending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

// mdlOutputs and the kernel read the inputs in the same step, hence direct feedthrough, and index
// them as plain arrays, hence contiguous signals. Frame data and sample time stay open at -1.
void setCommonInputSettings(SysObjAdaptorSFun* block, int port) {
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortSampleTime(block, port, -1.0);
    bsSetInputPortOptimOpts(block, port, 1);
}

// Three real doubles, matching what the kernel writes: rate, errors, symbols. False means that a
// setting was refused, and the caller stops there.
bool setResultPort(SysObjAdaptorSFun* block) {
    if (!bsSetNumOutputPorts(block, 1)) return false;
    if (!setOutputPortDims(block, 0, 1, 3, 1)) return false;
    bsSetOutputPortFrameData(block, 0, 0);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortDataType(block, 0, 0);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOptions(block, kPortOptions);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumErrorRateParams)) return;
    bsSetNumSampleTimes(block, -1);
    // Both values decide how many inputs exist, so they are read and checked for errors before any
    // port is set up.
    const int mode = readComputationMode(block);
    const bool reset = readResetPort(block);
    if (pending(block)) return;

    // Mode 3 with reset gives 2 + 1 + 1 = 4 inputs, with reset at index 3; mode 1 with reset gives
    // 3, with reset at index 2. This sum must agree with resetPortIndex.
    const int inputs = 2 + (mode == kModePortSelection ? 1 : 0) + (reset ? 1 : 0);
    if (!bsSetNumInputPorts(block, inputs)) return;
    for (int port = 0; port < 2; ++port) {
        if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return;
        bsSetInputPortDataType(block, port, -1);
        bsSetInputPortComplexSignal(block, port, -1);
        bsSetInputPortDimensionsMode(block, port, -1);
        setCommonInputSettings(block, port);
    }
    if (mode == kModePortSelection) {
        if (!bsSetInputPortDimensionInfo(block, 2, getDefaultDimensionInfo())) return;
        bsSetInputPortDataType(block, 2, 0);
        bsSetInputPortComplexSignal(block, 2, 0);
        setCommonInputSettings(block, 2);
    }
    // The reset input is 1 x 1 and real, but its type stays open until the data type callbacks
    // settle it.
    if (reset) {
        const int port = resetPortIndex(mode);
        if (!setInputPortDims(block, port, 2, 1, 1)) return;
        bsSetInputPortDataType(block, port, -1);
        bsSetInputPortComplexSignal(block, port, 0);
        setCommonInputSettings(block, port);
    }

    const int output = readOutputMode(block);
    if (pending(block)) return;
    if (output == kOutputPort) {
        if (!setResultPort(block)) return;
    } else {
        if (!bsSetNumOutputPorts(block, 0)) return;
        bsSetOptions(block, kWorkspaceOptions);
    }

    bsSetModelReferenceNormalModeSupport(block, 2);
    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);
    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    // The run callbacks take a null record as a reason to do nothing, so the pointer must not
    // start with a stray value.
    bsSetUserData(block, nullptr);
    // Every parameter is locked first, then the two targets are opened again if the stop option is
    // on; the reverse order would lock them too. Delays, modes and ports stay fixed during a run.
    for (int i = 0; i < kNumErrorRateParams; ++i) bsSetSFcnParamTunable(block, i, 0);
    if (readStopOption(block)) {
        bsSetSFcnParamTunable(block, kParamTargetErrors, 1);
        bsSetSFcnParamTunable(block, kParamMaxSymbols, 1);
    }
    // Set for both output modes; mdlORVCG itself returns without generating code when the result
    // goes to the workspace.
    bsSetORVCG(block, true);
}
