// Limits that keep every size the decoder derives from its parameters within
// 32 bits, and the agreement of the trellis tables with k, n and S. Each test
// raises its own message and returns false when it fails.
#pragma once

#include "callbackbridge/types.h"

// Upper bounds of k and n: 2^k and 2^n must fit a 32-bit signed integer.
constexpr int kMaxUncodedBits = 30;
constexpr int kMaxCodedBits = 30;
// Largest state-metric word length: the fixed-point metric ceiling is
// 2^(w - 1) - 1 in 32 bits.
constexpr int kMaxStateMetricWordLength = 32;
// Ceiling of the 32-bit integer state metrics.
constexpr int kIntegerMetricCeiling = 32767;

// S x 2^k (entries of each trellis table) fits 32 bits.
bool checkTrellisTableSize(SysObjAdaptorSFun* block);
// The trellis tables have S x 2^k entries, next states below S and outputs
// below 2^n.
bool checkTrellisTables(SysObjAdaptorSFun* block);
// n x (2^b - 1), the largest branch metric of soft decisions, is below the
// integer metric ceiling.
bool checkSoftBitsAgainstCeiling(SysObjAdaptorSFun* block);
// (D + 1) x S, the traceback ring, fits 32 bits.
bool checkTracebackRingSize(SysObjAdaptorSFun* block);
