// mdlInitializeSizes: dialog parameters, ports, sample times, user data and
// options of the M-PAM demodulator.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "modulation/error_status.h"
#include "modulation/shared_callbacks.h"
#include "params/pam_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

void initializePAMDemodSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumPamParams)) {
        return;
    }
    if (bsGetmdlCheckParameters(block) != nullptr) {
        sfcnCheckParameters(block);
        if (errorPending(block)) {
            return;
        }
    }
    for (int i = 0; i < kNumPamParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);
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
    bsSetInputPortDimensionsMode(block, 0, INHERIT_DIMS_MODE);

    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortDataType(block, 0, applyDataTypeOverride(block, getPAMOutputDataTypeId(block), true));
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetOutputPortDimensionsMode(block, 0, INHERIT_DIMS_MODE);

    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kPamOptions);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    initializePAMDemodSizes(block);
    if (errorPending(block)) {
        return;
    }
    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetORVCG(block, true);
}
