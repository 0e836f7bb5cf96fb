/*
 * Binds the run step at construction, so that a variable-size input refreshes its element count
 * and a fixed-size one skips that work.
 */
#include "callbackbridge/bs.h"
#include "kernels/MPAMDemodBaseClass.h"
#include "modulation/noise_var_runner.h"

MPAMDemodBaseClass::MPAMDemodBaseClass(SysObjAdaptorSFun* owner, std::int32_t elements, bool varSize)
    : runStep(varSize ? &runOutputsVarSize : &runPamOutputs), block(owner), count(elements) {}

void runPamOutputs(MPAMDemodBaseClass* cache) {
    runOutputsCatchingNoiseVarError(cache);
}

void runOutputsVarSize(MPAMDemodBaseClass* cache) {
    // Must precede the run, because outputs() loops up to count.
    cache->count = sysobj::bsGetCurrentInputPortWidth(cache->block, 0);
    runOutputsCatchingNoiseVarError(cache);
}
