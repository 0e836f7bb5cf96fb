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
