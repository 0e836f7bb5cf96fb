// mdlInitializeSizes: dialog parameters, ports, per-port sample times, user
// data and options of the OQPSK demodulator. A refused port setter ends it
// without a message.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "modulation/error_status.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/errors.h"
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
    bsSetOutputPortDataType(block, 0, applyDataTypeOverride(block, getDefaultOutputDataTypeId(block), true));
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetOutputPortDimensionsMode(block, 0, FIXED_DIMS_MODE);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumOqpskDemodParams)) {
        return;
    }
    if (bsGetmdlCheckParameters(block) != nullptr) {
        sfcnCheckParameters(block);
        if (errorPending(block)) {
            return;
        }
    }
    for (int i = 0; i < kNumOqpskDemodParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, -1);
    if (!configureInput(block) || !configureOutput(block)) {
        return;
    }
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kOqpskDemodOptions);
    bsSetOptions(block, bsGetOptions(block) | kOqpskDemodExtraOption);
    if (errorPending(block)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetORVCG(block, true);
}
