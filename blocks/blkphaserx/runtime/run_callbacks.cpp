// mdlStart and mdlOutputs of the M-PSK demodulator (mdlTerminate is the shared
// cache-deleting one, corvan::filter_cache_terminate).
#include "callbackbridge/bs.h"
#include "fixpt/fixpt_start.h"
#include "foundation/callback_export.h"
#include "runtime/MPSKDemodFltPtClass.h"
#include "runtime/psk_start.h"
#include "velshared/predicates.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    bsSetUserData(block, nullptr);
    if (VELSimCommon::isInputFloat(block, 0)) {
        startFltptDemod(block);
    } else {
        startFixptHardDecision(block);
    }
}

// A block whose start stopped on an error has no cache and does nothing.
FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*taskId*/) {
    auto* cache = static_cast<MPSKDemodBaseClass*>(bsGetUserData(block));
    if (cache == nullptr) {
        return;
    }
    cache->runner(cache);
}
