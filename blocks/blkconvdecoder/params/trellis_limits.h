// Limits that keep every size the decoder derives from its parameters within
// 32 bits and its memory within a sane budget, and the agreement of the
// trellis tables with k, n and S. Each test raises its own message, naming
// the parameter, and returns false when it fails.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "messages/messages.h"

// Upper bound of k: 2^k must fit a 32-bit signed integer.
constexpr int kMaxUncodedBits = 30;
// Upper bound of n: one step computes n x 2^n branch-metric terms into a
// work vector of 2^n metrics (8 MB of doubles at n = 20).
constexpr int kMaxCodedBits = 20;
// Upper bound of b: 2^b - 1 fits a 32-bit signed integer; the metric checks
// of each decoder bound it further.
constexpr int kMaxSoftBits = 30;
// Largest state-metric word length: the fixed-point metric ceiling is
// 2^(w - 1) - 1 in 32 bits.
constexpr int kMaxStateMetricWordLength = 32;
// Entries of each trellis table (S x 2^k) and of each traceback table
// ((D + 1) x S): 16 MB a table as 32-bit run-time parameters or work vectors,
// so that the decoder's memory stays well within 256 MB and one step's work
// stays within a few million operations.
constexpr std::int64_t kMaxTrellisEntries = std::int64_t{1} << 22;
constexpr std::int64_t kMaxTracebackEntries = std::int64_t{1} << 22;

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
// A dialog parameter held as a sparse array is refused, naming its field.
bool checkParamIsFull(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field);
