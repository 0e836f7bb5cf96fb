// The terminate callback of blocks whose user data is one zero-filled record
// from VELSimCommon::bnCalloc: the record is freed and the user data
// cleared, so a terminate before any start, or a second one, frees nothing.
#include "callbackbridge/bs.h"
#include "foundation/calloc_record_terminate.h"
#include "velshared/errors.h"

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    VELSimCommon::bnFree(sysobj::bsGetUserData(block));
    sysobj::bsSetUserData(block, nullptr);
}
