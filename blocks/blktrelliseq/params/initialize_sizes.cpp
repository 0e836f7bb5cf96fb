// mdlInitializeSizes: dialog parameters, ports, work-vector count, options.
// Inputs: the received signal, the channel when it comes from a port, and
// the reset in continuous mode when asked; one output of decided points.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/mlse_callbacks.h"
#include "params/mlse_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// Frame data and type inherited, options, contiguity and feedthrough of an
// input; dimensions and complexity set by the caller.
void configureInput(SysObjAdaptorSFun* block, int port, int complexity) {
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortComplexSignal(block, port, complexity);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortDirectFeedThrough(block, port, 1);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumMlseParams)) {
        return;
    }
    mdlCheckParameters(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    for (int i = 0; i < kNumMlseParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);

    const bool channelPort = channelFromPort(block);
    const bool resetPort = hasResetPort(block);
    if (!bsSetNumInputPorts(block, 1 + (channelPort ? 1 : 0) + (resetPort ? 1 : 0))) {
        return;
    }
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    configureInput(block, 0, 1);
    if (channelPort) {
        if (!bsSetInputPortDimensionInfo(block, 1, getDefaultDimensionInfo())) {
            return;
        }
        configureInput(block, 1, -1);
    }
    if (resetPort) {
        if (!bsSetInputPortMatrixDimensions(block, resetPortIndex(block), 1, 1)) {
            return;
        }
        configureInput(block, resetPortIndex(block), 0);
    }

    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 1);
    bsSetOutputPortOptimOpts(block, 0, 1);

    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kMlseOptions);
    bsSetORVCG(block, true);
}
