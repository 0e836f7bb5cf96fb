// mdlInitializeSizes and mdlCheckParameters of the OSTBC encoder.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/shared_callbacks.h"
#include "ostbc/ostbc_params.h"
#include "params/encoder_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

// Declares one input and one output port, both complex, whose frame status and data type stay open
// (-1) so that the port callbacks settle them later. A failed parameter registration or port setup
// returns at once and leaves the rest of the setup undone. The parameter check tests antennas and
// rate first, then rounding, then overflow, and stops at the first popup that is not valid.
FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumEncoderParams)) {
        return;
    }
    bsSetNumSampleTimes(block, 1);
    bsAllowSignalsWithMoreThan2D(block);

    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortComplexSignal(block, 0, 1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    // The run-time cache treats the port signal as one plain array and reaches symbols by stride,
    // so the elements must lie next to each other.
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortOptimOpts(block, 0, 1);
    bsSetInputPortDimensionsMode(block, 0, INHERIT_DIMS_MODE);

    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, 1);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortDimensionsMode(block, 0, INHERIT_DIMS_MODE);

    bsSetUserData(block, nullptr);
    bsSetSimStateCompliance(block, 1);
    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    // Port sizes and the kernel are derived from these parameters once, so a change during a run
    // would leave both stale.
    for (int i = 0; i < kNumEncoderParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetORVCG(block, true);
    bsSupportsMultipleExecInstances(block, true);
}

// The antenna and rate popups, then rounding (seven entries) and overflow
// (two entries), whose values index the fixed-point mode tables.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!ostbc::antennaAndRatePopupsValid(block)) return;
    if (!VELSimCommon::dspIsPopupParamValid(block, kParamRounding, 1, 7, "Rounding mode")) return;
    VELSimCommon::dspIsPopupParamValid(block, kParamOverflow, 1, 2, "Overflow mode");
}
