// Placeholders for the decoder's run-time callbacks, so the plug-in loads and
// runs a model now. They build nothing and decode nothing: the real start-up,
// step and termination replace them together with the decode kernels.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/sfcn_cache.h"

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    // Placeholder: no cache is built yet.
    sysobj::bsSetUserData(block, nullptr);
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun*, int) {
    // Placeholder: no decoding yet; the output keeps its contents.
}

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block) {
    // Placeholder: frees a cache if one was ever stored.
    delete static_cast<DSPSFcnCache*>(sysobj::bsGetUserData(block));
    sysobj::bsSetUserData(block, nullptr);
}
