// mdlStart and mdlOutputs of the M-PAM demodulator (mdlTerminate is the
// shared cache-deleting one, corvan::filter_cache_terminate).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "kernels/MPAMDemodBaseClass.h"
#include "runtime/pam_start.h"
#include "velshared/predicates.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    bsSetUserData(block, nullptr);
    if (VELSimCommon::isInputFloat(block, 0)) {
        startPAMDemodFloat(block);
    } else {
        startPAMDemodFixpt(block);
    }
}

// A block whose start stopped on an error has no cache and does nothing.
FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* cache = static_cast<MPAMDemodBaseClass*>(bsGetUserData(block));
    if (cache == nullptr) {
        return;
    }
    cache->runStep(cache);
}
