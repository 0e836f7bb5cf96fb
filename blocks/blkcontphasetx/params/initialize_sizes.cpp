// mdlInitializeSizes: dialog parameters, one real input and one complex
// output with port-based sample times, the output type, options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "params/check_parameters.h"
#include "params/cpm_mod_params.h"
#include "velshared/velshared.h"

namespace {

// Parameter 15 (2 single, else double), then the model's data-type override.
// Under scaled doubles the override's error is raised and the type is -1.
int outputDataTypeId(SysObjAdaptorSFun* block) {
    const int popup = truncateDialogValue(yxGetScalar(sysobj::bsGetSFcnParam(block, kParamOutputDataType)));
    return applyDataTypeOverride(block, popup == 2 ? 1 : 0, true);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    if (!VELSimCommon::registerSFunctionParams(block, kNumCpmModParams)) {
        return;
    }
    if (!checkCpmModParameters(block)) {
        return;
    }
    for (int i = 0; i < kNumCpmModParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, -1);

    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortSampleTime(block, 0, -1.0);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);

    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    // Under scaled doubles the error is raised and registration goes on.
    bsSetOutputPortDataType(block, 0, outputDataTypeId(block));

    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kCpmModOptions);
    bsSetORVCG(block, true);
}
