// The shared terminate callback of blocks whose user data is one cache object
// derived from DSPSFcnCache: the object is deleted through its virtual
// destructor and the user data is cleared, so a second terminate, or one
// after a start that built nothing, does nothing.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/sfcn_cache.h"

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    delete static_cast<DSPSFcnCache*>(sysobj::bsGetUserData(block));
    sysobj::bsSetUserData(block, nullptr);
}
