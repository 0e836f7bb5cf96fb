// The terminate callback of the LDPC blocks: they keep no user data, so
// there is nothing to free.
#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun*) {}
