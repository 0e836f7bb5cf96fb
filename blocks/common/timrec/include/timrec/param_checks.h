// The dialog checks both timing-recovery blocks run first: N an integer
// above 1, then the gain a real scalar above 0. Each checker reports its own
// error; false means one failed and the block's check ends there.
#pragma once

#include "callbackbridge/types.h"

namespace timrec {

bool checkSamplesPerSymbolAndGain(SysObjAdaptorSFun* block);

// The two checks above, then the reset popup 1..3.
bool checkCommonParameters(SysObjAdaptorSFun* block);

}  // namespace timrec
