// mdlTerminate: frees the bnCalloc record and clears the user data.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    VELSimCommon::bnFree(sysobj::bsGetUserData(block));
    sysobj::bsSetUserData(block, nullptr);
}
