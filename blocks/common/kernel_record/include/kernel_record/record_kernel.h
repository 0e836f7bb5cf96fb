// The first field of a user-data record whose step is one kernel chosen at
// start: the record is zero-filled by bnCalloc and the kernel pointer is
// its first word, which the shared mdlOutputs calls.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// A step kernel: the two leading arguments are always null and ignored.
using RecordKernel = void (*)(void* unused, void* unusedToo, SysObjAdaptorSFun* block);

// mdlOutputs: calls the kernel in the first word of the user data with two
// nulls and the block; nothing when the user data or the kernel is null (a
// start that failed to allocate its record). The task id is not used.
FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int tid);
