// mdlInitializeSizes: dialog parameters, one input and one output,
// work-vector count and options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/encoder_params.h"

using namespace sysobj;

// Returns early when a registration or port call reports failure, so later settings are not
// applied to a half-configured block. Port types and dimensions are settled afterwards by the
// propagation callbacks.
FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumEncoderParams)) return;
    // No parameter may change during a run: sizes, work vectors and generated constants depend on
    // them.
    for (int i = 0; i < kNumEncoderParams; ++i) bsSetSFcnParamTunable(block, i, 0);

    if (!bsSetNumInputPorts(block, 1)) return;
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    // The output is computed from the same step's input, so the host must run the source first.
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    // The kernel indexes the frame through a plain pointer, which needs the samples side by side
    // in memory.
    bsSetInputPortRequiredContiguous(block, 0, 1);

    if (!bsSetNumOutputPorts(block, 1)) return;
    if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);

    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    bsSetNumSampleTimes(block, 1);
    bsSetOptions(block, kEncoderOptions);
    bsSetORVCG(block, true);
}
