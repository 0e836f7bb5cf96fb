// Zeroes the estimates ("Phase") and the history ("Input") in the element
// type of input 0 (double or single); any other type changes nothing.
#pragma once

#include "callbackbridge/types.h"

namespace timrec {

void clearStates(SysObjAdaptorSFun* block);

}  // namespace timrec
