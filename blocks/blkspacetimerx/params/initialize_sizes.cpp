// mdlInitializeSizes and mdlCheckParameters of the OSTBC combiner.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "ostbc/ostbc_errors.h"
#include "ostbc/ostbc_params.h"
#include "params/combiner_params.h"
#include "params/fixpt_checks.h"
#include "ports/combiner_ports.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

constexpr unsigned kCombinerOptions = 0x21081022u;

}  // namespace

// Declares two complex inputs and one complex output with sizes and types left open, for the port
// callbacks to settle during propagation. A registration that fails returns at once and skips the
// rest of the setup.
FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::registerSFunctionParams(block, kNumCombinerParams)) {
        return;
    }
    bsSetNumSampleTimes(block, 1);
    bsAllowSignalsWithMoreThan2D(block);
    if (!bsSetNumInputPorts(block, 2)) {
        return;
    }
    for (int port = 0; port < 2; ++port) {
        if (!bsSetInputPortDimensionInfo(block, port, getDefaultDimensionInfo())) {
            return;
        }
        bsSetInputPortFrameData(block, port, -1);
        // -1 leaves the type to be inherited; mdlSetInputPortDataType or
        // mdlSetDefaultPortDataTypes fills it in later.
        bsSetInputPortDataType(block, port, -1);
        bsSetInputPortComplexSignal(block, port, 1);
        bsSetInputPortDirectFeedThrough(block, port, 1);
        bsSetInputPortRequiredContiguous(block, port, 1);
        bsSetInputPortOptimOpts(block, port, 1);
        bsSetInputPortDimensionsMode(block, port, INHERIT_DIMS_MODE);
    }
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
    bsRegMdlSetInputPortDimensionsModeFcn(block, setCombinerDimsMode);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetOptions(block, kCombinerOptions);
    // Port types, word lengths and arithmetic modes are all derived from these parameters, so none
    // of them may change while the model runs.
    for (int i = 0; i < kNumCombinerParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    bsSetORVCG(block, true);
    bsSupportsMultipleExecInstances(block, true);
}

// Antennas and rate, then the fixed-point settings; the first failure ends it.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!ostbc::antennaAndRatePopupsValid(block)) return;
    // This count times the transmit antennas is the number of terms for which the full-precision
    // accumulators are sized.
    if (!VELSimCommon::dspIsPopupParamValid(block, 2, 1, 8, "Number of receive antennas")) return;
    // Runs whatever the input types are, since they are not consulted here. The data-type
    // callbacks repeat it before they compute a fixed-point output.
    checkCombinerFixptParams(block);
}
