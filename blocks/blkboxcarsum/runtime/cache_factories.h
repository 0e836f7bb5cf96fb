// Building the block's cache at start.
#pragma once

#include "callbackbridge/types.h"

namespace boxcar {

// The floating-point caches, indexed 0 complex double, 1 complex single,
// 2 real double, 3 real single; each stores its cache as the user data.
using FltptCacheCreator = void (*)(SysObjAdaptorSFun* block);
extern const FltptCacheCreator createIntegDumpFltptCache[4];

// The fixed-point cache (also for floating input with min/max/overflow
// logging); leaves the user data null when an error is pending.
void createIntegDumpFixptCache(SysObjAdaptorSFun* block);

}  // namespace boxcar
