// mdlPreSim and mdlStart build the cache (each deletes the one it replaces,
// since the host calls both); mdlOutputs runs its step for the task id.
#include <new>

#include "callbackbridge/bs.h"
#include "filter/logging.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "runtime/cache_factories.h"
#include "runtime/cache_setup.h"
#include "velshared/predicates.h"

using namespace boxcar;

namespace boxcar {

void storeCache(SysObjAdaptorSFun* block, MultiRateDSPSFcnCache* cache) {
    delete static_cast<DSPSFcnCache*>(sysobj::bsGetUserData(block));
    sysobj::bsSetUserData(block, static_cast<DSPSFcnCache*>(cache));
}

}  // namespace boxcar

namespace {

int fltptIndex(SysObjAdaptorSFun* block) {
    const bool complex = VELSimCommon::isInputComplex(block, 0);
    const bool single = VELSimCommon::isInputSingle(block, 0);
    return (complex ? 0 : 2) + (single ? 1 : 0);
}

void buildCache(SysObjAdaptorSFun* block) {
    // A cache left by an earlier start goes first, so a failure leaves none.
    storeCache(block, nullptr);
    try {
        if (canUseFloatFastPath(block, 0)) {
            createIntegDumpFltptCache[fltptIndex(block)](block);
        } else {
            createIntegDumpFixptCache(block);
        }
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("blkboxcarsum"));
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlPreSim(SysObjAdaptorSFun* block) { buildCache(block); }

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) { buildCache(block); }

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int taskId) {
    auto* cache = static_cast<DSPSFcnCache*>(sysobj::bsGetUserData(block));
    if (cache != nullptr) {
        static_cast<MultiRateDSPSFcnCache*>(cache)->outputs(taskId);
    }
}
