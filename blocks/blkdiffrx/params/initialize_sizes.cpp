// mdlInitializeSizes: dialog parameters, ports, sample times, user data and
// options of the M-DPSK demodulator. A refused port setter ends it without
// a message.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/demod_sizes.h"
#include "modulation/error_status.h"
#include "params/dpsk_demod_params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!registerCheckedParams(block, kNumDpskDemodParams)) {
        return;
    }
    bsSetNumSampleTimes(block, 1);
    if (!configureComplexInRealOutPorts(block, getDialogOutputDataTypeId, true, FIXED_DIMS_MODE)) {
        return;
    }
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kDpskDemodOptions);
    if (errorPending(block)) {
        return;
    }
    bsSetOptions(block, kDpskDemodOptions | kDpskDemodExtraOption);
    bsSetSimStateCompliance(block, 1);
    bsSetORVCG(block, true);
}
