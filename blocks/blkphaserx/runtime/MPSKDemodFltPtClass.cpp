/*
 * Runs one demodulation step: pskRunnerFor picks the runner by whether input 0 is variable-size,
 * the variable-size runner first stores the current width in the cache, and both then go through
 * runOutputsCatchingNoiseVarError.
 */
#include "runtime/MPSKDemodFltPtClass.h"

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "modulation/noise_var_runner.h"

void MPSKDemodFltPtClass::outputs() {
    record.step(&record);
}

void MPSKDemodFltPtClass::setWidth(int width) {
    record.width = width;
}

void runPskOutputs(MPSKDemodBaseClass* cache) {
    runOutputsCatchingNoiseVarError(cache);
}

void runOutputsVarSize(MPSKDemodBaseClass* cache) {
    cache->setWidth(sysobj::bsGetCurrentInputPortWidth(cache->block, 0));
    runOutputsCatchingNoiseVarError(cache);
}

PskRunner pskRunnerFor(SysObjAdaptorSFun* block) {
    return isInputPortVarSize(block, 0) ? &runOutputsVarSize : &runPskOutputs;
}
