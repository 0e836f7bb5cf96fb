// The run callbacks: a reset through the object, one step with the sample
// hits of the two ports, and the end of the run.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "runtime/CpmSFcnCache.h"

namespace {

CpmSFcnCache* cacheOf(SysObjAdaptorSFun* block) {
    return static_cast<CpmSFcnCache*>(sysobj::bsGetUserData(block));
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    if (CpmSFcnCache* cache = cacheOf(block)) {
        cache->initializeConditions(block);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int tid) {
    using namespace sysobj;
    CpmSFcnCache* cache = cacheOf(block);
    if (cache == nullptr) {
        return;
    }
    const bool outputHit = bsIsSampleHit(block, bsGetOutputPortSampleTimeIndex(block, 0), tid);
    const bool inputHit = bsIsSampleHit(block, bsGetInputPortSampleTimeIndex(block, 0), tid);
    cache->outputs(block, inputHit, outputHit);
}

// The object is not a DSPSFcnCache, so the terminate callback of those
// caches cannot delete it: its own virtual destructor does, and the user
// data is cleared so that a second terminate finds nothing.
FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    delete cacheOf(block);
    sysobj::bsSetUserData(block, nullptr);
}
