// mdlInitializeSizes: eleven dialog parameters, one input and one output
// with every attribute left to propagation, rates set port by port, the
// work-vector count decided in mdlSetWorkWidths.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/boxcar_params.h"
#include "velshared/errors.h"

using namespace sysobj;
using namespace boxcar;

// Declared here because the sizes callback runs the parameter check itself before it configures a
// port.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block);

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    bsSetNumSFcnParams(block, kNumParams);
    // The count is compared before the values are read: the check below uses indices up to 10,
    // which exist only when the dialog supplied all eleven parameters.
    if (bsGetSFcnParamsCount(block) != bsGetNumSFcnParams(block)) {
        return;
    }
    mdlCheckParameters(block);
    if (errorPending(block)) {
        return;
    }
    bsSetNumSampleTimes(block, -1);
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    // The value -1 marks the complexity as open; the complexity callbacks test for it to decide
    // whether to copy the other port's setting.
    bsSetInputPortComplexSignal(block, 0, -1);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, -1);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    // No cache exists yet; the one built at start is stored here.
    bsSetUserData(block, nullptr);
    bsSetSimStateCompliance(block, 1);
    bsSetOptions(block, kBlockOptions);
    bsSetORVCG(block, true);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    // The cache copies N, the offset and the output mode once at start, so a value changed during
    // a run would not reach the step. Every parameter is therefore made non-tunable.
    for (int i = 0; i < kNumParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumDWork(block, -1);
}
