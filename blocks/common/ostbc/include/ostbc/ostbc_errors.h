// Raising and testing block errors in the OSTBC callbacks.
#pragma once

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"

namespace ostbc {

using ::raiseError;

// An error is pending on the block (the callback returns at once).
inline bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

}  // namespace ostbc
