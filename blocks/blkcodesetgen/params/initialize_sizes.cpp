// mdlInitializeSizes: the 12 dialog parameters, the size or reference input
// and the reset input when asked for, the output, and the options.
#include <algorithm>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/data_type_helpers.h"
#include "foundation/param_helpers.h"
#include "params/ks_params.h"
#include "seqgen/port_rates.h"
#include "velshared/velshared.h"

using namespace sysobj;
using namespace kasami;

namespace {

// Leaves shape, type and rate open for the port callbacks to settle during propagation. Only a
// refused shape makes it return false, and the caller then stops.
bool initInputPort(SysObjAdaptorSFun* block, int port, int frame, DimensionsMode_T mode) {
    if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return false;
    bsSetInputPortFrameData(block, port, frame);
    // A type of -1 means still open: mdlSetDefaultPortDataTypes looks for this value and replaces
    // it with 0.
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortComplexSignal(block, port, 0);
    bsSetInputPortSampleTime(block, port, -1.0);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortDimensionsMode(block, port, mode);
    return true;
}

// A dialog length as a row count; a value the checks refuse still gives a
// valid shape, so that mdlCheckParameters can name the field.
int rowsFromDialog(SysObjAdaptorSFun* block, int index) {
    // An empty field in this mode has no length to read, so a single row holds the place.
    if (bsGetSimMode(block) == 1 && isParamEmpty(block, index)) return 1;
    // The lower limit of 1 keeps the shape valid: an entry of 0 gives 1 row, and an entry of 64
    // gives 64.
    return std::max(1, truncateDialogValue(paramValue(block, index)));
}

bool initOutputPort(SysObjAdaptorSFun* block) {
    // The order of the cases sets their priority: a variable-size output ignores the frame
    // settings. With a size input the dialog gives the upper bound, while with a reference input
    // the shape stays open until checkSizeOrReference copies the row count.
    if (hasSizeInput(block)) {
        if (!bsSetOutputPortMatrixDimensions(block, 0, rowsFromDialog(block, kParamMaxOutSize), 1)) return false;
    } else if (hasReferenceInput(block)) {
        if (!bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return false;
    } else if (isFrameBased(block)) {
        if (!bsSetOutputPortMatrixDimensions(block, 0, rowsFromDialog(block, kParamSamplesPerFrame), 1)) return false;
    } else if (!bsSetOutputPortVectorDimension(block, 0, 1)) {
        return false;
    }
    // A variable-size output never carries the frame flag, even with the frame option on.
    bsSetOutputPortFrameData(block, 0, !isVariableSize(block) && isFrameBased(block) ? 1 : 0);
    bsSetOutputPortDimensionsMode(block, 0, isVariableSize(block) ? VARIABLE_DIMS_MODE : FIXED_DIMS_MODE);
    bsSetOutputPortComplexSignal(block, 0, 0);
    bsSetOutputPortOptimOpts(block, 0, 1);
    int type = getOverrideDataTypeId(block, false);
    // The override lookup can record an error, so the status is read before its result is used.
    if (bsGetErrorStatus(block) != nullptr) return false;
    // -1 means that no override applies. The dialog then decides: 2 (boolean) gives type 8,
    // anything else gives type 0 (double).
    if (type == -1) type = paramValue(block, kParamOutputType) == 2.0 ? 8 : 0;
    bsSetOutputPortDataType(block, 0, type);
    return bsGetErrorStatus(block) == nullptr;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    // Must succeed first, because the port count, shapes and rates below are all read from these
    // parameters.
    if (!VELSimCommon::registerSFunctionParams(block, kNumKsParams) || bsGetErrorStatus(block) != nullptr) return;
    // No parameter may change during a run: the port layout and rates set here are derived from
    // them once.
    for (int i = 0; i < kNumKsParams; ++i) bsSetSFcnParamTunable(block, i, 0);

    const int numInputs = getNumInputPorts(block);
    if (!bsSetNumInputPorts(block, numInputs)) return;
    // Port 0 is the size or reference input whenever the output is variable-size. A size input
    // carries the size in its values, so its own shape is fixed; a reference input carries it in
    // its dimensions, which must be free to vary.
    if (isVariableSize(block) &&
        !initInputPort(block, 0, 0, hasSizeInput(block) ? FIXED_DIMS_MODE : VARIABLE_DIMS_MODE)) {
        return;
    }
    if (hasReset(block) && !initInputPort(block, getResetPortIndex(block), -1, FIXED_DIMS_MODE)) return;
    if (!bsSetNumOutputPorts(block, 1) || !initOutputPort(block)) return;

    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    bsSetUserData(block, nullptr);
    if (numInputs > 0) {
        // The inherited rate is set before declareOwnRate; in the reverse order it would overwrite
        // a period declared on the output.
        bsSetOutputPortSampleTime(block, 0, -1.0);
        seqgen::declareOwnRate(block, hasOwnRate(block), getBlockPeriod(block));
        bsSetNumSampleTimes(block, -1);
        bsSetOptions(block, kOptionsWithInputs);
    } else {
        // Without inputs there are no rates to propagate from a driver, so the block has one
        // sample time, which mdlInitializeSampleTimes fills in.
        bsSetNumSampleTimes(block, 1);
        bsSetOptions(block, kOptionsWithoutInputs);
    }
    bsSetORVCG(block, true);
}
