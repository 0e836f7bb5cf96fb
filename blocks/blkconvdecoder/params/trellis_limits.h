// Limits that keep every size the decoder derives from its parameters within
// 32 bits and its memory within a sane budget, and the agreement of the
// trellis tables with k, n and S. Each test raises its own message, naming
// the parameter, and returns false when it fails. The trellis checks that the
// trellis decoders share live in the foundation (foundation/trellis_checks.h).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/trellis_checks.h"
#include "messages/messages.h"

// Upper bound of b: 2^b - 1 fits a 32-bit signed integer; the metric checks
// of each decoder bound it further.
constexpr int kMaxSoftBits = 30;
// Largest state-metric word length: the fixed-point metric ceiling is
// 2^(w - 1) - 1 in 32 bits.
constexpr int kMaxStateMetricWordLength = 32;

// S x 2^k (entries of each trellis table) within the limits.
bool checkTrellisTableSize(SysObjAdaptorSFun* block);
// The trellis tables are full (not sparse).
bool checkTrellisTablesFull(SysObjAdaptorSFun* block);
// The trellis tables are S rows by 2^k columns, with next states below S and
// outputs below 2^n.
bool checkTrellisTables(SysObjAdaptorSFun* block);
// (D + 1) x S, the traceback ring, within the limits.
bool checkTracebackRingSize(SysObjAdaptorSFun* block);
// Soft decisions: the width b against the metric ceiling of the decoder that
// runs. The 32-bit integer decoder raises its ceiling as far as the trellis
// needs, but one branch metric n x (2^b - 1) must stay below 32767; the
// fixed-point decoder's ceiling 2^(w - 1) - 1 is fixed by its word length, so
// the spread of path metrics must stay below it.
bool checkSoftBitsAgainstCeiling(SysObjAdaptorSFun* block, bool fixedPoint);
