// The dialog checks both timing-recovery blocks run first: N an integer
// above 1, the gain a real scalar above 0, the reset popup 1..3. Each check
// reports its own error; false means one failed and the block's check ends
// there.
#pragma once

#include "callbackbridge/types.h"

namespace timrec {

bool checkCommonParameters(SysObjAdaptorSFun* block);

}  // namespace timrec
