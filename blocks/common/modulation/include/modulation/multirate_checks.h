// The check a multirate modulation block makes of a sample time proposed to
// one of its ports.
#pragma once

#include "callbackbridge/types.h"

// False, with the error raised, for a triggered or asynchronous rate
// (comm::system::multRateNotSupTrigSubSys) or a continuous (0) or constant
// (Inf) period, which no factor changes (dspshared::system::sampTimeNotDiscreteNonConst).
bool isDivisibleRate(SysObjAdaptorSFun* block, double period, double offset);

// The period the other port of a rate-changing block takes from a proposal:
// the same period for a single-rate block; period * factor for a multirate
// one, unless isDivisibleRate refuses (false, with the error raised).
bool partnerPortPeriod(SysObjAdaptorSFun* block, bool singleRate, double period, double offset, double factor,
                       double* partner);
