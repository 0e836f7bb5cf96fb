// mdlOutputs of blocks whose user data starts with their output function:
// nothing while the record is missing (start failed to allocate it) or holds
// no function.
#include "callbackbridge/bs.h"
#include "cpm/output_fcn_record.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int tid) {
    const auto* record = static_cast<const OutputFcnRecordHead*>(sysobj::bsGetUserData(block));
    if (record == nullptr || record->outputFcn == nullptr) {
        return;
    }
    record->outputFcn(nullptr, nullptr, nullptr, block, tid);
}
