/*
 * Raises the two size errors that can be judged only against the frame or buffer length. Each
 * function ties its message to the dialog parameter at fault and passes the expected length ahead
 * of the count found. They only report, so the caller has to return by itself afterwards.
 */
#include "params/size_refusals.h"

#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/cpm_mod_params.h"

namespace fragment = dspshared::systemmessagefragment;

void refusePrehistoryFrames(SysObjAdaptorSFun* block, std::int64_t symbolsPerFrame, std::int64_t prehistoryCount) {
    raiseParamError<comm::system::symPreHistNotMultNumSymb>(block, kParamPrehistory, fragment::mapBlkSymbolPrehistory(),
                                                            symbolsPerFrame, prehistoryCount);
}

void refuseInitialConditionCount(SysObjAdaptorSFun* block, std::int64_t bufferLength, std::int64_t count) {
    raiseParamError<comm::system::initCondWrongNum>(block, kParamOutputBufferIc,
                                                    fragment::mapBlkOutputBufferInitialConditions(), bufferLength,
                                                    count);
}
