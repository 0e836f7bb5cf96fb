/*
 * Runs a block's outputs step and turns the invalid-variance exception into an error on the block
 * that names the input port. Exceptions of other types pass on to the caller.
 */
#include "modulation/noise_var_runner.h"

#include <string>

#include "messages/comm_system.h"
#include "velshared/errors.h"

void refusePortNoiseVariance(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, comm::system::noiseVarNotRealPosScl("The noise variance on input " +
                                                                      std::to_string(kNoiseVariancePort)));
}

void runOutputsCatchingNoiseVarError(DSPSFcnCache* cache, SysObjAdaptorSFun* block) {
    try {
        cache->outputs();
    } catch (const commInvalidVarFromPortRuntimeError&) {
        refusePortNoiseVariance(block);
    }
}
