// mdlInitializeSizes and mdlCheckParameters: two non-tunable parameters,
// one input and one output with every attribute left to propagation; the
// mode popup is the only dialog check (the table is checked with the work
// widths, once the port length is known).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/param_helpers.h"
#include "params/perm_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

namespace perm {

std::int32_t readMode(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamMode); }

bool errorPending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

}  // namespace perm

using namespace perm;

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumParams)) {
        return;
    }
    for (int i = 0; i < kNumParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortOverWritable(block, 0, false);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortComplexSignal(block, 0, -1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortComplexSignal(block, 0, -1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetSimStateCompliance(block, 1);
    bsSetORVCG(block, true);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetOptions(block, kBlockOptions);
}

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    VELSimCommon::dspIsPopupParamValid(block, kParamMode, 1, 2, "Mode");
}
