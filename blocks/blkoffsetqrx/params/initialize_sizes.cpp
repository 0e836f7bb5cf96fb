// mdlInitializeSizes: dialog parameters, ports, per-port sample times, user
// data and options of the OQPSK demodulator. A refused port setter ends it
// without a message.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/demod_sizes.h"
#include "modulation/error_status.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    if (!registerCheckedParams(block, kNumOqpskDemodParams)) {
        return;
    }
    bsSetNumSampleTimes(block, -1);
    if (!configureComplexInRealOutPorts(block, getDefaultOutputDataTypeId, true, FIXED_DIMS_MODE)) {
        return;
    }
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kOqpskDemodOptions);
    bsSetOptions(block, bsGetOptions(block) | kOqpskDemodExtraOption);
    if (errorPending(block)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetORVCG(block, true);
}
