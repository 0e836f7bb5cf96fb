// Initialisation of the demodulator's search state from its work vectors
// and run-time parameters: buffer positions, phase offsets, the trellis of
// every index position, the starting state, the path metrics and the
// decision delay preloaded into the output buffer.
#pragma once

#include "callbackbridge/types.h"

void initializeDemodulatorDouble(SysObjAdaptorSFun* block);
void initializeDemodulatorSingle(SysObjAdaptorSFun* block);
