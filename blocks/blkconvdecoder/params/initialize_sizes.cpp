// mdlInitializeSizes: dialog parameters, ports, work-vector count and options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "params/decoder_params.h"
#include "ports/port_callbacks.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// Frame data, type, options and complexity of an input; dimensions set by the caller.
void configureInput(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode) {
    // A value of -1 leaves frame status and data type open here. The input type is settled later
    // by mdlSetInputPortDataType or, failing that, by mdlSetDefaultPortDataTypes.
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortComplexSignal(block, port, 0);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortDimensionsMode(block, port, mode);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    // Stops before any parameter is read when registration fails, since the port layout below
    // depends on the dialog values.
    if (!VELSimCommon::registerSFunctionParams(block, kNumDecoderParams)) {
        return;
    }
    // No parameter may change during simulation, because port counts and types are derived from
    // them once, here.
    for (int i = 0; i < kNumDecoderParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, 1);

    // Inputs are ordered coded, erasure, reset. With erasure off and reset on there are 2 inputs
    // and reset is port 1; with both on there are 3 and reset is port 2. erasurePortIndex and
    // resetPortIndex repeat this layout and must change with it.
    const int reset = isResetPortOn(block) ? 1 : 0;
    const int erasure = isErasurePortOn(block) ? 1 : 0;
    const int numInputs = 1 + erasure + reset;
    if (!bsSetNumInputPorts(block, numInputs)) {
        return;
    }
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    configureInput(block, 0, INHERIT_DIMS_MODE);
    if (erasure) {
        if (!bsSetInputPortDimensionInfo(block, 1, getDefaultDimensionInfo())) {
            return;
        }
        configureInput(block, 1, FIXED_DIMS_MODE);
    }
    if (reset) {
        const int port = numInputs - 1;
        if (!bsSetInputPortMatrixDimensions(block, port, 1, 1)) {
            return;
        }
        configureInput(block, port, FIXED_DIMS_MODE);
    }

    if (!bsSetNumOutputPorts(block, 1)) {
        return;
    }
    if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    // An inherited output type arrives as -1 from the popup reader, and deriveInheritedOutputType
    // fills it in once the input type is known.
    bsSetOutputPortDataType(block, 0, applyDataTypeOverride(block, outputTypeIdFromPopup(block), true));
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortDimensionsMode(block, 0, INHERIT_DIMS_MODE);

    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);

    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kDecoderOptions);
    bsSetORVCG(block, true);
}
