// The check a multirate modulation block makes of a sample time proposed to
// one of its ports.
#pragma once

#include "callbackbridge/types.h"

// False, with the error raised, for a triggered or asynchronous rate
// (comm::system::multRateNotSupTrigSubSys) or a period of 0
// (dspshared::system::sampTimeNotDiscreteNonConst).
bool isDivisibleRate(SysObjAdaptorSFun* block, double period, double offset);
