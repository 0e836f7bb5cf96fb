// mdlInitializeSizes: dialog parameters, one real input and one complex
// output with per-port sample times, the output type the dialog asks for,
// options. A refused port setter ends it without a message.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/oqpsk_mod_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

// Returns false as soon as the port count or dimensions are refused, so no later setter touches a
// port 0 that was not set up.
bool configureInput(SysObjAdaptorSFun* block) {
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    bsSetInputPortComplexSignal(block, 0, 0);
    bsSetInputPortOptimOpts(block, 0, 1);
    // mdlStart keeps a single signal pointer for the kernels, so the input elements must lie in
    // one block of memory.
    bsSetInputPortRequiredContiguous(block, 0, 1);
    bsSetInputPortSampleTime(block, 0, -1.0);
    return true;
}

bool configureOutput(SysObjAdaptorSFun* block) {
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return false;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    // May be -1; the type is then settled by propagation or by mdlSetDefaultPortDataTypes.
    bsSetOutputPortDataType(block, 0, resolveOutputDataType(block));
    bsSetOutputPortComplexSignal(block, 0, 1);
    bsSetOutputPortOptimOpts(block, 0, 1);
    bsSetOutputPortSampleTime(block, 0, -1.0);
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumOqpskModParams)) {
        return;
    }
    // No parameter may change during a run: dimensions, work vectors and the kernels chosen in
    // mdlStart all depend on these values.
    for (int i = 0; i < kNumOqpskModParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetNumSampleTimes(block, -1);
    // mdlOutputs takes a null record as nothing to do, so the pointer must be null until mdlStart
    // allocates.
    bsSetUserData(block, nullptr);
    if (!configureInput(block) || !configureOutput(block)) {
        return;
    }
    // The count stays open here because it depends on the rate mode; mdlSetWorkWidths sets 1 or 2.
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetOptions(block, kOqpskModOptions);
    bsSetORVCG(block, true);
}
