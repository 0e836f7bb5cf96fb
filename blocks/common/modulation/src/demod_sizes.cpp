/*
 * Prepares a demodulator block's dialog parameters and its ports, one complex input and one real
 * output. Parameter registration stands alone; the combined port routine sets up the input first,
 * then the output. Steps the host can refuse come before the settings that depend on them, and a
 * refusal returns false.
 */
#include "modulation/demod_sizes.h"

#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "modulation/error_status.h"
#include "velshared/params.h"

using namespace sysobj;

// On false, no parameter has been marked non-tunable yet.
bool registerCheckedParams(SysObjAdaptorSFun* block, int count) {
    if (!VELSimCommon::registerSFunctionParams(block, count)) {
        return false;
    }
    // The check callback is optional; its verdict is read from the pending error.
    if (bsGetmdlCheckParameters(block) != nullptr) {
        sfcnCheckParameters(block);
        if (errorPending(block)) {
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    return true;
}

// The port must already exist. Here -1 leaves frame data, data type and sample time to
// propagation.
void configureDemodInputPort(SysObjAdaptorSFun* block, int port, int complexSignal, DimensionsMode_T dimsMode) {
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortComplexSignal(block, port, complexSignal);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortSampleTime(block, port, -1.0);
    bsSetInputPortDimensionsMode(block, port, dimsMode);
}

bool configureRealOutputPort(SysObjAdaptorSFun* block, int (*outputTypeId)(SysObjAdaptorSFun*), bool singlesAllowed,
                             DimensionsMode_T dimsMode) {
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    // outputTypeId's choice passes through the data-type override before reaching the port.
    bsSetOutputPortDataType(block, 0, applyDataTypeOverride(block, outputTypeId(block), singlesAllowed));
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    bsSetOutputPortDimensionsMode(block, 0, dimsMode);
    return true;
}

// If the output is refused, the input stays configured; nothing is undone.
bool configureComplexInRealOutPorts(SysObjAdaptorSFun* block, int (*outputTypeId)(SysObjAdaptorSFun*),
                                    bool singlesAllowed, DimensionsMode_T dimsMode) {
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    configureDemodInputPort(block, 0, 1, dimsMode);
    return configureRealOutputPort(block, outputTypeId, singlesAllowed, dimsMode);
}
