// Port helpers of the TCM decoder shared by its callbacks.
#pragma once

#include "callbackbridge/types.h"

// Output 0: boolean for popup 1, double for 2, or the data-type override's
// choice (singles refused).
void setTcmOutputPortDataType(SysObjAdaptorSFun* block);
