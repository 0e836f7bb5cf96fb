// The four constant run-time parameters of true APP: the exponent clamp, the
// logarithm floor and their exponentials, for a double or single output.
#pragma once

#include "callbackbridge/types.h"

// Registers run-time parameters 2 to 5; false (with the error recorded)
// when a buffer or a creation fails.
bool createTrueAppConstants(SysObjAdaptorSFun* block, int outputType);
