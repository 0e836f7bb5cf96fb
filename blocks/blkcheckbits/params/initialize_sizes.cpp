// mdlInitializeSizes: four non-tunable parameters, one input of frames and
// two outputs (message bits, one error flag per segment).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/crc_params.h"
#include "ports/port_callbacks.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block);

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumCrcParams)) return;
    // The values are checked before any port is set up, and an error ends the set-up here.
    mdlCheckParameters(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    // The generated code holds P, r and the initial state as constants, so these values must not
    // change during a run.
    for (int i = 0; i < kNumCrcParams; ++i) bsSetSFcnParamTunable(block, i, 0);
    bsSetNumSampleTimes(block, 1);

    if (!bsSetNumInputPorts(block, 1)) return;
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) return;
    bsSetInputPortFrameData(block, 0, -1);
    // -1 leaves the type to be inherited from the connected signal.
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    // The segment kernels step through the input with a plain pointer, so its elements must lie
    // one after another in memory.
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortDimensionsMode(block, 0, INHERIT_DIMS_MODE);

    if (!bsSetNumOutputPorts(block, 2)) return;
    for (int port = 0; port < 2; ++port) {
        if (!bsSetOutputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return;
        bsSetOutputPortFrameData(block, port, -1);
        bsSetOutputPortDataType(block, port, -1);
        bsSetOutputPortComplexSignal(block, port, 0);
        bsSetOutputPortOptimOpts(block, port, 1);
    }
    // The message length follows the input's, so its mode is inherited. The flags keep a fixed
    // size because their number is C, a dialog value.
    bsSetOutputPortDimensionsMode(block, 0, INHERIT_DIMS_MODE);
    bsSetOutputPortDimensionsMode(block, 1, FIXED_DIMS_MODE);

    bsSetOptions(block, kCrcOptions);
    bsRegMdlSetInputPortDimensionsModeFcn(block, setInputPortDimsMode);
    bsSetORVCG(block, true);
    bsSetUserData(block, nullptr);
    bsSetSimStateCompliance(block, 1);
}
