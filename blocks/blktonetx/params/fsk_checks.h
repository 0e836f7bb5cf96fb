// The dialog checks, run by mdlCheckParameters and mdlInitializeSizes.
#pragma once

#include "callbackbridge/types.h"

// Every check in order; false after the first failure (its error pending).
bool checkFskModParameters(SysObjAdaptorSFun* block);
