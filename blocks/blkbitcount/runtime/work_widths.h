// The Tx/Rx agreement of mdlSetWorkWidths.
#pragma once

#include "callbackbridge/types.h"

// Ports a and b agree when their sizes are equal or either is 1 x 1; a
// one-dimensional port of width W counts as W x 1.
bool areTxRxDimsCompatible(SysObjAdaptorSFun* block, int a, int b);
