// mdlInitializeSizes: eight non-tunable parameters, two complex inputs of
// open type and shape, one to four real double outputs by the check boxes.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/measurement_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    // A refusal ends the setup before numMeasurementOutputs below reads the dialog.
    if (!VELSimCommon::registerSFunctionParams(block, kNumMeasurementParams)) return;
    for (int i = 0; i < kNumMeasurementParams; ++i) bsSetSFcnParamTunable(block, i, 0);

    if (!bsSetNumInputPorts(block, 2)) return;
    for (int port = 0; port < 2; ++port) {
        if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return;
        // -1 leaves the type open until mdlSetInputPortDataType settles it for both inputs.
        bsSetInputPortDataType(block, port, -1);
        bsSetInputPortDirectFeedThrough(block, port, 1);
        // The caches read each input through one base pointer, so its samples must lie in a single
        // block.
        bsSetInputPortRequiredContiguous(block, port, 1);
        bsSetInputPortOptimOpts(block, port, 1);
        bsSetInputPortComplexSignal(block, port, 1);
        bsSetInputPortFrameData(block, port, -1);
    }

    // The port count follows the check boxes: worst case, percentile and symbol count together
    // give 1 + 1 + 2 = 4.
    const int outputs = numMeasurementOutputs(block);
    if (!bsSetNumOutputPorts(block, outputs)) return;
    for (int port = 0; port < outputs; ++port) {
        if (!bsSetOutputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return;
        bsSetOutputPortDataType(block, port, 0);
        bsSetOutputPortComplexSignal(block, port, 0);
        bsSetOutputPortFrameData(block, port, -1);
        bsSetOutputPortOptimOpts(block, port, 1);
    }

    // -1 leaves the number of work vectors open at this stage; numMeasurementDWorks derives it
    // from the same dialog settings.
    if (!bsSetNumDWork(block, -1)) return;
    // mdlOutputs takes null user data to mean that there is no cache and does nothing, so the
    // pointer must be null until mdlStart stores one.
    bsSetUserData(block, nullptr);
    bsSetSimStateCompliance(block, 1);
    bsSetNumSampleTimes(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetOptions(block, kMeasurementOptions);
    bsSetORVCG(block, true);
}
