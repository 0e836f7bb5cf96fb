// The work vectors and the run-time parameter of the timing-recovery blocks:
// "Phase" (K + carried estimates, real) and "Input" (the history of
// L = N (K + 2) complex samples), both of input 0's type, and "propGain"
// from dialog parameter 1. Sizes beyond the int32 range are refused with
// comm::system::frameSizeTooLarge.
#pragma once

#include "callbackbridge/types.h"

namespace timrec {

void setTimingWorkWidths(SysObjAdaptorSFun* block, int carried);

}  // namespace timrec
