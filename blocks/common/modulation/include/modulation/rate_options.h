// The rate-options popup of the OQPSK blocks (dialog parameter 2): 1 always
// single-rate, 2 always multirate, 3 single-rate on frame-based input and
// multirate on sample-based input.
#pragma once

#include "callbackbridge/types.h"

inline constexpr int kRateOptionsParam = 2;
inline constexpr int kRateAlwaysSingle = 1;
inline constexpr int kRateAlwaysMulti = 2;
inline constexpr int kRateByFrame = 3;

// Parameter 2, truncated (fragment mapBlkRateOptions).
int getRateOptions(SysObjAdaptorSFun* block);
// The rate rule: rate options 1, or rate options 3 with input `port`
// frame-based (frame data exactly 1).
bool isSingleRateByRateOptions(SysObjAdaptorSFun* block, int port);
// Rate options 3 with a sample-based input 0 (frame data 0):
// bsSetWarnForFrameUpgrade.
void warnForFrameUpgradeByRateOptions(SysObjAdaptorSFun* block);
