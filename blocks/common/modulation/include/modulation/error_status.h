// The test every modulation callback makes after a step that can fail.
#pragma once

#include "callbackbridge/bs.h"

// An error is pending on the block (the callback returns at once).
inline bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}
