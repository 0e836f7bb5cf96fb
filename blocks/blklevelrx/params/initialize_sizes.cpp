// mdlInitializeSizes: dialog parameters, ports, sample times, user data and
// options of the M-PAM demodulator.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/demod_sizes.h"
#include "modulation/error_status.h"
#include "modulation/shared_callbacks.h"
#include "params/pam_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

namespace {

// Stops at the first step that returns false, so the ports are configured only once the parameters
// are registered. getPAMOutputDataTypeId is handed over as a function, not called here.
void initializePAMDemodSizes(SysObjAdaptorSFun* block) {
    if (!registerCheckedParams(block, kNumPamParams)) {
        return;
    }
    bsSetNumSampleTimes(block, 1);
    if (!configureComplexInRealOutPorts(block, getPAMOutputDataTypeId, true, INHERIT_DIMS_MODE)) {
        return;
    }
    // The number of work vectors is left open with -1; mdlSetWorkWidths later sets it to 0.
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kPamOptions);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    initializePAMDemodSizes(block);
    // initializePAMDemodSizes returns nothing, so an early stop in it shows only as a pending
    // error.
    if (errorPending(block)) {
        return;
    }
    bsRegMdlSetInputPortDimensionsModeFcn(block, mdlSetInputPortDimsMode);
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetORVCG(block, true);
}
