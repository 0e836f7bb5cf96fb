// mdlInitializeSizes: dialog parameters, ports, sample times, user data and
// options of the M-DPSK demodulator. A refused port setter ends it without
// a message.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "modulation/error_status.h"
#include "params/dpsk_demod_params.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

bool configureInput(SysObjAdaptorSFun* block) {
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortComplexSignal(block, 0, 1);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    bsSetInputPortDimensionsMode(block, 0, FIXED_DIMS_MODE);
    return true;
}

bool configureOutput(SysObjAdaptorSFun* block) {
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetOutputPortDataType(block, 0, applyDataTypeOverride(block, getDialogOutputDataTypeId(block), true));
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetOutputPortDimensionsMode(block, 0, FIXED_DIMS_MODE);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumDpskDemodParams)) {
        return;
    }
    if (bsGetmdlCheckParameters(block) != nullptr) {
        sfcnCheckParameters(block);
        if (errorPending(block)) {
            return;
        }
    }
    for (int i = 0; i < kNumDpskDemodParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);
    if (!configureInput(block) || !configureOutput(block)) {
        return;
    }
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kDpskDemodOptions);
    if (errorPending(block)) {
        return;
    }
    bsSetOptions(block, kDpskDemodOptions | kDpskDemodExtraOption);
    bsSetSimStateCompliance(block, 1);
    bsSetORVCG(block, true);
}
