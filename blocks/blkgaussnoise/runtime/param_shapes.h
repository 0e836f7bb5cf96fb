// The "one value or one per channel" rule of the dialog values, at start
// and for every tuned value.
#pragma once

#include "callbackbridge/types.h"

// Every shape check of start (seed, signal power, the mode's level, bits per
// symbol, symbol period, variance), first failure raised; false on failure.
bool paramShapesFit(SysObjAdaptorSFun* block, int C);

// The tuned values of the mode each keep the element count of their
// run-time parameter (the host keeps its buffers); the first that does not
// raises its own identifier. Nothing is refreshed then.
bool tunedShapesFit(SysObjAdaptorSFun* block);
