// The Viterbi step on the block's own work vectors: every complete symbol
// waiting in "InputBuff" is decided into "OutputBuff".
#pragma once

#include "callbackbridge/types.h"

void viterbiDecodeSymbolsDouble(SysObjAdaptorSFun* block);
void viterbiDecodeSymbolsSingle(SysObjAdaptorSFun* block);
