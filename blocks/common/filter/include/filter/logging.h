// Min/max/overflow logging as the filter block and the blocks that share its
// helpers read it from the model.
#pragma once

#include "callbackbridge/types.h"

// Logging reports mode 1 (minimum, maximum and overflow).
bool isMinMaxOverflowLoggingOn(SysObjAdaptorSFun* block);

// Port `port` is floating point and either logging is off or the simulation
// mode is 2 or 3 (code generation only): the block computes on the floating
// objects. Otherwise its fixed-point objects run, also for a floating input.
bool canUseFloatFastPath(SysObjAdaptorSFun* block, int port);
