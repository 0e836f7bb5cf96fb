// mdlInitializeSizes of both timing-recovery blocks: four dialog parameters
// (only the gain tunable), rates set port by port, one complex data input
// (and a real reset input in reset mode 3), two outputs, work vectors
// decided in mdlSetWorkWidths.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "timrec/timrec_params.h"
#include "velshared/params.h"

using namespace sysobj;
using namespace timrec;

namespace {

// Leaves frame status, data type and sample time open (-1) for the port callbacks to settle; only
// the complexity is fixed. The caller sets the dimensions first. Contiguous input lets the samples
// be read through one plain pointer.
void openInput(SysObjAdaptorSFun* block, int port, int complexity) {
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortDataType(block, port, -1);
    bsSetInputPortComplexSignal(block, port, complexity);
    bsSetInputPortSampleTime(block, port, -1.0);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortOptimOpts(block, port, 1);
}

// Sets the dimensions too, unlike openInput. That call can fail, and the result tells
// mdlInitializeSizes to stop.
bool openOutput(SysObjAdaptorSFun* block, int port, int complexity) {
    if (!bsSetOutputPortDimensionInfo(block, port, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetOutputPortFrameData(block, port, -1);
    bsSetOutputPortDataType(block, port, -1);
    bsSetOutputPortComplexSignal(block, port, complexity);
    bsSetOutputPortSampleTime(block, port, -1.0);
    bsSetOutputPortOptimOpts(block, port, 1);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumParams)) {
        return;
    }
    // -1 asks for port-based sample times, which the port sample time callbacks rely on.
    bsSetNumSampleTimes(block, -1);
    // The mode decides how many inputs exist, so it is read only after the parameters have been
    // registered.
    const bool resetInput = readResetMode(block) == kResetFromInput;
    if (!bsSetNumInputPorts(block, resetInput ? 2 : 1)) {
        return;
    }
    if (!bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    openInput(block, 0, 1);
    if (resetInput) {
        // The reset input is always one real value, so its size is fixed here and not left to
        // propagation.
        bsSetInputPortMatrixDimensions(block, 1, 1, 1);
        openInput(block, 1, 0);
    }
    if (!bsSetNumOutputPorts(block, 2) || !openOutput(block, 0, 1) || !openOutput(block, 1, 0)) {
        return;
    }
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    bsSetModelReferenceNormalModeSupport(block, 2);
    bsSetOptions(block, 0x25481002u);
    bsSetSFcnParamTunable(block, kParamSamplesPerSymbol, 0);
    bsSetSFcnParamTunable(block, kParamGain, 1);
    // Another mode could add or remove the reset input, and the ports cannot change while the
    // model runs.
    bsSetSFcnParamTunable(block, kParamResetMode, 0);
    bsSetSFcnParamTunable(block, kParamChoice, 0);
    bsSetORVCG(block, true);
}
