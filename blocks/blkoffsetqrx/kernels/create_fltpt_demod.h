// The factory of the floating-point cache: the instance for the input's
// precision and the output container type, stored as the block's user data.
#pragma once

#include "callbackbridge/types.h"
#include "kernels/OQPSKDemodFltpt.h"

// outType: 0 double, 1 single, 2 int8, 3 uint8, 4 int16, 5 uint16, 6 int32,
// 7 uint32; any other (boolean) the uint8 instance. On a failed allocation
// dspshared::system::memoryAllocationFailed is raised and the user data
// stays null.
void createFltptDemod(SysObjAdaptorSFun* block, bool doubleInput, int outType, const OqpskDemodBindings& bindings);
