// mdlInitializeSizes: dialog parameters, one complex input and one real
// output with port-based sample times, the work-vector count, options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "params/cpm_params.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    if (!VELSimCommon::registerSFunctionParams(block, kNumCpmParams)) {
        return;
    }
    if (bsGetmdlCheckParameters(block) != nullptr) {
        sfcnCheckParameters(block);
        if (bsGetErrorStatus(block) != nullptr) {
            return;
        }
    }
    for (int i = 0; i < kNumCpmParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, -1);

    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortComplexSignal(block, 0, 1);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    bsSetInputPortDimensionsMode(block, 0, FIXED_DIMS_MODE);

    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortDataType(block, 0, applyDataTypeOverride(block, getOutputDataTypeId(block), false));
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetOutputPortDimensionsMode(block, 0, FIXED_DIMS_MODE);

    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kCpmOptions);
    bsSetOptions(block, bsGetOptions(block) | kCpmMultirateOption);
    if (bsGetErrorStatus(block) == nullptr) {
        bsSetSimStateCompliance(block, 1);
        bsSetORVCG(block, true);
    }
}
