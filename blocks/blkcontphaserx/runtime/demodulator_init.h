// Initialisation of the demodulator's search state from its work vectors
// and run-time parameters: phase offsets, the trellis of every index
// position, the starting state and the path metrics.
#pragma once

#include "callbackbridge/types.h"

void initializeDemodulatorDouble(SysObjAdaptorSFun* block);
void initializeDemodulatorSingle(SysObjAdaptorSFun* block);
