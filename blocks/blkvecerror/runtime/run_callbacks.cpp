// mdlInitializeConditions (at start and on each reset): the histogram and
// the symbol count start again. mdlOutputs: one step of the cache; without
// one (a start that failed) it does nothing.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/sfcn_cache.h"
#include "params/measurement_params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    const MeasurementConfig c = readMeasurementConfig(block);
    if (!c.percentile) return;
    clearDoubleDWork(block, kDWorkDataHist);
    if (c.symbolCount) *static_cast<double*>(bsGetDWork(block, kDWorkNSym)) = 0.0;
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int) {
    if (auto* cache = static_cast<DSPSFcnCache*>(bsGetUserData(block))) cache->outputs();
}
