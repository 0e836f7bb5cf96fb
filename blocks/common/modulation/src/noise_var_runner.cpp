#include "modulation/noise_var_runner.h"

#include "messages/comm_system.h"
#include "velshared/errors.h"

void runOutputsCatchingNoiseVarError(DSPSFcnCache* cache, SysObjAdaptorSFun* block) {
    try {
        cache->outputs();
    } catch (const commInvalidVarFromPortRuntimeError&) {
        VELSimCommon::dspError(block, comm::system::noiseVarNotRealPosScl());
    }
}
