// Limits that keep every size the decoder derives from its parameters within
// 32 bits and its memory within a sane budget, and the agreement of the
// trellis tables with k, n and S. Each test raises its own message, naming
// the parameter, and returns false when it fails. The trellis checks that the
// trellis decoders share live in the foundation (foundation/trellis_checks.h).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/trellis_checks.h"
#include "foundation/trellis_reach.h"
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
// m: the steps in which every state reachable from state 0 in the next-state
// table reaches every such state (foundation/trellis_reach.h), found exactly
// or, where the search would take more than about 2^26 operations, bounded
// from above; none where the spread of path metrics has no bound. The spread
// of the decoders' path metrics is (m + 1) x n x (2^b - 1)
// (params/metric_ceiling.h).
TrellisReach trellisReachOf(SysObjAdaptorSFun* block);
// Soft decisions on the 32-bit integer decoder: one branch metric
// n x (2^b - 1) stays below 32767 (the decoder raises its ceiling as far as
// the trellis needs).
bool checkSoftBitsAgainstIntegerCeiling(SysObjAdaptorSFun* block);
// Hard and soft decisions on the fixed-point decoder: the state-metric word
// length w holds the spread of path metrics, (m + 1) x n x (2^b - 1) below the
// ceiling 2^(w - 1) - 1 with the ceiling plus one branch metric within the
// state metrics' storage, m from trellisSteps. A word length outside the
// range that holds the spread is refused naming parameter 15 and the range; a
// b that no word length holds, naming parameter 6; a table whose spread no
// word length holds (none, or too large even for b = 1), naming parameter 4.
bool checkFixptStateMetrics(SysObjAdaptorSFun* block);
