// Errors, warnings and block memory.
#pragma once

#include <cstddef>
#include <string>

#include "callbackbridge/types.h"
#include "messages/BaseMsgID.h"

namespace VELSimCommon {

// Records the message as the block's error (identifier, arguments, text);
// the caller returns at once.
void dspError(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message);
// The same with the values involved, shown beside the message's text
// ("input length 27, n = 2").
void dspError(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message, const std::string& detail);
// Records a warning; the error status is unchanged.
void dspWarning(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message);

// Zero-filled memory. On failure (overflow, more than 2 GiB, or no memory)
// null, with dspshared::system::memoryAllocationFailed recorded. A zero-sized
// request gives a valid pointer. Tests make them fail through
// hostutil/FaultInjection.h (Service::blockMemory; bnMalloc counts once).
void* bnCalloc(SysObjAdaptorSFun* block, std::size_t count, std::size_t size);
void* bnMalloc(SysObjAdaptorSFun* block, std::size_t bytes);  // zero-filled as well
void bnFree(void* p);                                          // null is ignored

// The block's generator uses the newer code-generation features; recorded only.
void dspEnableORV33PlusCodeGen(SysObjAdaptorSFun* block);

}  // namespace VELSimCommon
