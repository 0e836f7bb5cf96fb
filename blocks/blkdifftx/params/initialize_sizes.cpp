// mdlInitializeSizes: dialog parameters, ports (the output type fixed here),
// sample times, user data and options of the M-DPSK modulator. A refused
// port setter ends it without a message.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/error_status.h"
#include "params/dpsk_mod_params.h"
#include "velshared/params.h"

using namespace sysobj;

// Sizing runs top to bottom and stops at the first refusal, so a later setter may rely on the
// earlier ones having worked: a port exists before its attributes are set.
FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumDpskModParams)) {
        return;
    }
    // No parameter is tunable, so the record mdlStart builds from M, the input type and the
    // mapping stays valid for the whole run.
    for (int i = 0; i < kNumDpskModParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);
    // Null marks "no record yet": mdlOutputs returns early on it until mdlStart stores one.
    bsSetUserData(block, nullptr);
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    // The popup must be read and checked for errors before its value chooses the output type.
    const int popup = getOutputTypePopup(block);
    if (errorPending(block)) {
        return;
    }
    bsSetOutputPortDataType(block, 0, outputDataTypeOfPopup(block, popup));
    bsSetOutputPortComplexSignal(block, 0, 1);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    // The count is left open here; mdlSetWorkWidths later sets it to 1.
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetOptions(block, kDpskModOptions);
    bsSetORVCG(block, true);
}
