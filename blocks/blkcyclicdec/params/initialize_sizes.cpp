// mdlInitializeSizes: dialog parameters, ports, work-vector count and options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/decoder_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// Every port but its dimensions: open frame mode and type, real, inherited rate.
void configureInput(SysObjAdaptorSFun* block, int port) {
    bsSetInputPortFrameData(block, port, -1);
    bsSetInputPortComplexSignal(block, port, 0);
    // The inputs need contiguous storage because mdlStart takes each signal as one base pointer
    // and hands it to the kernel in the state record.
    bsSetInputPortSampleTime(block, port, -1.0);
    bsSetInputPortDirectFeedThrough(block, port, 1);
    bsSetInputPortRequiredContiguous(block, port, 1);
    bsSetInputPortOptimOpts(block, port, 1);
    bsSetInputPortDataType(block, port, -1);
}

// Only the dimension step reports failure, so it runs first; on false the rest of the port stays
// unset and the caller gives up.
bool configureOutput(SysObjAdaptorSFun* block, int port) {
    if (!bsSetOutputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return false;
    bsSetOutputPortFrameData(block, port, -1);
    bsSetOutputPortComplexSignal(block, port, 0);
    bsSetOutputPortSampleTime(block, port, -1.0);
    bsSetOutputPortDataType(block, port, -1);
    bsSetOutputPortOptimOpts(block, port, 1);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumDecoderParams)) return;
    // mdlStart copies the parameter values into its state record once, so a value changed during a
    // run would not reach the kernel; hence no parameter is tunable.
    for (int i = 0; i < kNumDecoderParams; ++i) bsSetSFcnParamTunable(block, i, 0);

    // The port counts depend on two dialog values, so they can be read only after the parameters
    // have been registered.
    const bool erasures = hasErasureInput(block);
    if (!bsSetNumInputPorts(block, erasures ? 2 : 1)) return;
    for (int port = 0; port < (erasures ? 2 : 1); ++port) {
        if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) return;
        configureInput(block, port);
    }

    const bool counts = hasErrorCountOutput(block);
    if (!bsSetNumOutputPorts(block, counts ? 2 : 1)) return;
    // Output 1 exists only with the error-count option; the short circuit keeps its index from
    // being used otherwise.
    if (!configureOutput(block, 0) || (counts && !configureOutput(block, 1))) return;

    // The count stays open here, since mdlSetWorkWidths sets it once the input width is known.
    if (!bsSetNumDWork(block, -1)) return;
    bsSetSimStateCompliance(block, 1);
    bsSetNumSampleTimes(block, 1);
    bsSetOptions(block, kDecoderOptions);
    bsSetORVCG(block, true);
}
