// The factory of the fixed-point cache: the attribute sets and values from
// the dialog's fixed-point settings (or, for a floating input, in its own
// floating type), the instance for the output container, stored as the
// block's user data.
#pragma once

#include "callbackbridge/types.h"
#include "kernels/oqpsk_bindings.h"

// outType: 0 double, 1 single, 2 int8, 3 uint8, 4 int16, 5 uint16, 6 int32,
// 7 uint32; any other the uint8 instance. On any stop an error is pending,
// the user data stays null and every value made so far is released.
void createOQPSKDemodFixpt(SysObjAdaptorSFun* block, int outType, const OqpskDemodBindings& bindings);
