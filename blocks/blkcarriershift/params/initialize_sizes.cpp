// mdlInitializeSizes: three parameters, the signal (and, from the port, the
// frequency) in, one complex output.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/offset_params.h"
#include "velshared/params.h"

using namespace sysobj;

// Fixes the port count from the check box first, then declares each port; sizes and types left
// open here are settled by the dimension and data type callbacks.
FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumOffsetParams)) return;
    const bool fromPort = freqFromPort(block);
    bsSetSFcnParamTunable(block, kParamPhase, 1);
    // The check box decides how many input ports exist, so it cannot change during a run.
    bsSetSFcnParamTunable(block, kParamFromPort, 0);
    // With the frequency on input 1, the dialog value is not read for the rotation, so tuning it
    // is off.
    bsSetSFcnParamTunable(block, kParamFreq, fromPort ? 0 : 1);

    if (!bsSetNumInputPorts(block, fromPort ? 2 : 1)) return;
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortComplexSignal(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    // The kernels index the input as one flat array, element c*R + r, so it must be contiguous.
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortOptimOpts(block, 0, 1);
    if (fromPort) {
        if (!bsSetInputPortDimensionInfo(block, 1, getDefaultDimensionInfo())) return;
        bsSetInputPortFrameData(block, 1, -1);
        // The frequency must be real: the kernels read one T per value, not re/im pairs.
        bsSetInputPortComplexSignal(block, 1, 0);
        bsSetInputPortDataType(block, 1, -1);
        bsSetInputPortRequiredContiguous(block, 1, 1);
        bsSetInputPortDirectFeedThrough(block, 1, 1);
        bsSetInputPortOptimOpts(block, 1, 1);
    }

    if (!bsSetNumOutputPorts(block, 1)) return;
    if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetOutputPortFrameData(block, 0, -1);
    // Complex even for a real input, because rotation writes a re and an im for each element.
    bsSetOutputPortComplexSignal(block, 0, 1);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortOptimOpts(block, 0, 1);

    bsSetNumSampleTimes(block, 1);
    bsSetUserData(block, nullptr);
    bsSetSimStateCompliance(block, 1);
    bsSetModelReferenceNormalModeSupport(block, 2);
    bsSetOptions(block, kOffsetOptions);
    bsSetORVCG(block, true);
}
