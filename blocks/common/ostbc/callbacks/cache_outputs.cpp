// mdlOutputs of a block whose user data is one DSPSFcnCache: the cache's
// outputs() runs the whole frame. A start that failed left no cache, and the
// step then does nothing.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/sfcn_cache.h"

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* cache = static_cast<DSPSFcnCache*>(sysobj::bsGetUserData(block));
    if (cache != nullptr) {
        cache->outputs();
    }
}
