// Refusals of dialog parameters whose sizes depend on the input frame.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// A prehistory longer than one frame that is not whole frames
// (comm:system:symPreHistNotMultNumSymb).
void refusePrehistoryFrames(SysObjAdaptorSFun* block, std::int64_t symbolsPerFrame, std::int64_t prehistoryCount);
// Output buffer initial conditions of neither 0, 1 nor the buffer's length
// (comm:system:initCondWrongNum).
void refuseInitialConditionCount(SysObjAdaptorSFun* block, std::int64_t bufferLength, std::int64_t count);
