// mdlInitializeSizes: dialog parameters, ports, work-vector count and options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/tcm_params.h"
#include "ports/port_callbacks.h"
#include "velshared/velshared.h"

// Sets up the block before its signal sizes are known: it validates the dialog parameters, then
// declares ports and work vectors from them, leaving input types and frame dimensions to be
// settled later. The order matters, as the parameter readers count on checked values, and a failed
// check or port call ends the setup at once.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block);

namespace {

using namespace sysobj;

void configureInput(SysObjAdaptorSFun* block, int port, int complexity) {
    // The -1 here and for the data type leaves the setting to be inherited.
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortComplexSignal(block, port, complexity);
    bsSetInputPortRequiredContiguous(block, port, 1);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumTcmParams)) {
        return;
    }
    mdlCheckParameters(block);
    // The check returns nothing, so a failure shows only in the error status.
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    for (int i = 0; i < kNumTcmParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);

    const bool reset = hasTcmResetPort(block);
    if (!bsSetNumInputPorts(block, reset ? 2 : 1)) {
        return;
    }
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    configureInput(block, 0, 1);
    if (reset) {
        if (!bsSetInputPortMatrixDimensions(block, 1, 1, 1)) {
            return;
        }
        configureInput(block, 1, 0);
    }

    if (!bsSetNumOutputPorts(block, 1)) {
        return;
    }
    if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    // Unlike the input's, the output type is fixed now, from the dialog or the override.
    setTcmOutputPortDataType(block);

    // The -1 leaves the number of work vectors open at this stage.
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kTcmOptions);
    bsSetORVCG(block, true);
}
