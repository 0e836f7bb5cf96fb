// mdlInitializeSizes: dialog parameters, ports, work-vector count and options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/app_params.h"
#include "ports/port_callbacks.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block);

namespace {

using namespace sysobj;

// Returns false as soon as the host refuses the dimensions, so the caller can stop. The -1
// settings leave frame setting and data type open until the propagation callbacks settle them.
bool configureInput(SysObjAdaptorSFun* block, int port) {
    if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDataType(block, port, -1);
    // The outputs of a step depend on the inputs of the same step, so the host must run the
    // sources first.
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortComplexSignal(block, port, 0);
    // Contiguous input can be read through one plain pointer.
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortDimensionsMode(block, port, INHERIT_DIMS_MODE);
    return true;
}

bool configureOutput(SysObjAdaptorSFun* block, int port) {
    if (!bsSetOutputPortDimensionInfo(block, port, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetOutputPortFrameData(block, port, -1);
    bsSetOutputPortDataType(block, port, -1);
    bsSetOutputPortOptimOpts(block, port, 1);
    bsSetOutputPortComplexSignal(block, port, 0);
    bsSetOutputPortDimensionsMode(block, port, INHERIT_DIMS_MODE);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumAppParams)) {
        return;
    }
    // The check returns nothing, so a failure shows only in the error status. It has to pass
    // before anything below is configured.
    mdlCheckParameters(block);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    // k and n fix the port widths, so the parameters must not change during a run.
    for (int i = 0; i < kNumAppParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);
    if (!bsSetNumInputPorts(block, 2) || !configureInput(block, 0) || !configureInput(block, 1)) {
        return;
    }
    if (!bsSetNumOutputPorts(block, 2) || !configureOutput(block, 0) || !configureOutput(block, 1)) {
        return;
    }
    // The count stays open at this point.
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);
    bsSetORVCG(block, true);
    bsSetOptions(block, kAppOptions);
}
