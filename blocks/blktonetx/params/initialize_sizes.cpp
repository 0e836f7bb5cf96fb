// mdlInitializeSizes: dialog parameters, one real input and one complex
// output with port-based sample times, the output type, options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "params/fsk_checks.h"
#include "params/fsk_mod_params.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    // The count is registered first, because the checks below already read the parameters by
    // index.
    if (!VELSimCommon::registerSFunctionParams(block, kNumFskModParams)) {
        return;
    }
    if (!checkFskModParameters(block)) {
        return;
    }
    bsSetNumSampleTimes(block, -1);
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    // The type stays open (-1) until mdlSetInputPortDataType accepts or refuses the proposed one.
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortOptimOpts(block, 0, 1);
    // The output steps walk the input through one plain element pointer, which needs contiguous
    // storage.
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    // Under scaled doubles the error is raised and registration goes on.
    bsSetOutputPortDataType(block, 0, applyDataTypeOverride(block, isFskOutputDouble(block) ? 0 : 1, true));
    bsSetOutputPortComplexSignal(block, 0, 1);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    // The count is left open because the vector lengths depend on the frame size; mdlSetWorkWidths
    // sets it once the dimensions are known.
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    // Null marks a block that has not started: mdlInitializeConditions and mdlOutputs return at
    // once on it.
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kFskModOptions);
    // The output steps read M and N again on each call, while the work vectors and phase tables
    // are sized and filled beforehand. Keeping the parameters fixed during a run keeps those loops
    // within the vectors.
    for (int i = 0; i < kNumFskModParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetORVCG(block, true);
}
