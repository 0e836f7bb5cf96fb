// mdlInitializeSizes: the 17 dialog parameters, the 0 to 3 input ports, the
// output port with its dimensions and data type, work-vector count,
// sample-time count and options.
#include <algorithm>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "foundation/param_helpers.h"
#include "params/pn_params.h"
#include "seqgen/port_rates.h"
#include "velshared/velshared.h"

using namespace sysobj;
using namespace pnseq;

namespace {

// Gives one input port its starting attributes. Dimensions begin as the default, open ones and are
// settled later by the dimension callbacks.
bool initInputPort(SysObjAdaptorSFun* block, int port, int frame, DimensionsMode_T mode) {
    if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return false;
    bsSetInputPortFrameData(block, port, frame);
    // Type -1 means still undecided: mdlSetInputPortDataType receives the proposal, and
    // mdlSetDefaultPortDataTypes turns a remaining -1 into double.
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortComplexSignal(block, port, 0);
    // The output of a step depends on the inputs of the same step, so the host must run the
    // driving blocks first.
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortDimensionsMode(block, port, mode);
    return bsGetErrorStatus(block) == nullptr;
}

// Indices come from the pn_params helpers, which must agree with getNumInputPorts. Initial states
// can take port 0 outright because no port is placed before them, and a reset never exists beside
// them.
bool initInputPorts(SysObjAdaptorSFun* block) {
    if (isParam1Value2(block) && !initInputPort(block, 0, 0, FIXED_DIMS_MODE)) return false;
    if (hasResetInput(block) && !initInputPort(block, getResetPortIndex(block), -1, FIXED_DIMS_MODE)) return false;
    if (isMaskFromPort(block) && !initInputPort(block, getMaskPortIndex(block), 0, FIXED_DIMS_MODE)) return false;
    if (isVariableSizeOutput(block)) {
        // The size input carries a value and keeps a fixed shape; the reference input passes on
        // its own current dimensions, so it must be allowed to vary.
        const DimensionsMode_T mode = isMaxSizeFromDialog(block) ? FIXED_DIMS_MODE : VARIABLE_DIMS_MODE;
        if (!initInputPort(block, getSizePortIndex(block), 0, mode)) return false;
    }
    return true;
}

// A dialog length as the port's row count: 1 when simulation mode 1 leaves
// it empty; a value the checks will reject still gives a valid shape, so
// that mdlCheckParameters can name the field.
int rowsFromDialog(SysObjAdaptorSFun* block, int index) {
    if (bsGetSimMode(block) == 1 && isParamEmpty(block, index)) return 1;
    // The lower bound turns 0 or -5 into one row, while 100 stays 100.
    return std::max(1, truncateDialogValue(paramValue(block, index)));
}

int outputDataType(SysObjAdaptorSFun* block) {
    // An override takes precedence over the dialog's type choices. The result -1 means that there
    // is none; an error also returns here, and the caller discards the value after testing the
    // status.
    const int overridden = getOverrideDataTypeId(block, false);
    if (overridden != -1 || bsGetErrorStatus(block) != nullptr) return overridden;
    if (!isPackedOutput(block)) {
        const double popup = paramValue(block, kParamOutputType);
        if (popup == 1.0) return 0;
        if (popup == 2.0) return 8;
        return getTargetUIntDataTypeId(block, 1);
    }
    if (paramValue(block, kParamPackedType) == 1.0) return 0;
    // Bits outside 1..32 are refused by mdlCheckParameters right after.
    const unsigned bits = static_cast<unsigned>(std::clamp(getBitsPerWord(block), 1, 32));
    return isSignedOutput(block) ? getTargetIntDataTypeId(block, bits) : getTargetUIntDataTypeId(block, bits);
}

bool initOutputPort(SysObjAdaptorSFun* block) {
    if (isVariableSizeOutput(block)) {
        // With a size input, the dialog gives the upper bound on the rows. With a reference input
        // the shape stays open until followReference copies the row count from that input.
        if (isMaxSizeFromDialog(block) &&
            !bsSetOutputPortMatrixDimensions(block, 0, rowsFromDialog(block, kParamMaxOutSize), 1)) {
            return false;
        }
        if (!isMaxSizeFromDialog(block) && !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
            return false;
        }
        bsSetOutputPortFrameData(block, 0, 0);
        bsSetOutputPortDimensionsMode(block, 0, VARIABLE_DIMS_MODE);
    } else if (isFrameBased(block)) {
        if (!bsSetOutputPortMatrixDimensions(block, 0, rowsFromDialog(block, kParamSamplesPerFrame), 1)) return false;
        bsSetOutputPortFrameData(block, 0, 1);
        bsSetOutputPortDimensionsMode(block, 0, FIXED_DIMS_MODE);
    } else {
        if (!bsSetOutputPortVectorDimension(block, 0, 1)) return false;
        bsSetOutputPortFrameData(block, 0, 0);
        bsSetOutputPortDimensionsMode(block, 0, FIXED_DIMS_MODE);
    }
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    const int type = outputDataType(block);
    // The type is stored only after this test, since outputDataType can return a meaningless value
    // together with an error.
    if (bsGetErrorStatus(block) != nullptr) return false;
    bsSetOutputPortDataType(block, 0, type);
    return bsGetErrorStatus(block) == nullptr;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    // Everything below reads dialog parameters, so registration has to succeed first.
    if (!VELSimCommon::registerSFunctionParams(block, kNumPnParams) || bsGetErrorStatus(block) != nullptr) return;
    // Port counts, shapes and types are derived from these values once, so none of them may change
    // while the simulation runs.
    for (int i = 0; i < kNumPnParams; ++i) bsSetSFcnParamTunable(block, i, 0);

    const int numInputs = getNumInputPorts(block);
    // The port count must be set before initInputPorts addresses ports by index.
    if (!bsSetNumInputPorts(block, numInputs)) return;
    if (!initInputPorts(block)) return;
    if (!bsSetNumOutputPorts(block, 1)) return;
    if (!initOutputPort(block)) return;

    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    bsSetORVCG(block, true);
    // With inputs, rates belong to the ports: all start as inherited (-1), and declareOwnRate then
    // gets the dialog's period and whether it applies. Without inputs there is just one
    // block-level sample time.
    if (numInputs > 0) {
        seqgen::setAllPortRates(block, -1.0, 0.0);
        seqgen::declareOwnRate(block, hasOwnRate(block), getBlockPeriod(block));
        bsSetNumSampleTimes(block, -1);
        bsSetOptions(block, kOptionsWithInputs);
    } else {
        bsSetNumSampleTimes(block, 1);
        bsSetOptions(block, kOptionsWithoutInputs);
    }
}
