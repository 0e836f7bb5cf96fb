// Work-vector helpers.
#pragma once

#include "callbackbridge/types.h"

// Registers work vector `index` (name, width, complexity, type, usage); its
// code-generation identifier is the name itself. The caller has set the
// work-vector count with bsSetNumDWork.
void configureDWork(SysObjAdaptorSFun* block, const char* name, int index, int width, int complexity, int dataTypeId,
                    int usageType);

// Zeroes a work vector of 8-byte elements (both halves of complex ones).
// A width of 0 or less leaves it untouched.
void clearDoubleDWork(SysObjAdaptorSFun* block, int index);
