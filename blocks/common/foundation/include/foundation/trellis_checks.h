// Checks of a trellis given by dialog parameters (S rows by 2^k columns of
// outputs and of next states), shared by the trellis decoders. Each test
// raises its own message and returns false when it fails.
//
// Callers bound k, n and S first (a positive integer scalar each, k up to
// kMaxUncodedBits, n up to kMaxCodedBits); every size below is then formed in
// 64 bits without overflow.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "messages/messages.h"

// Upper bound of k: 2^k must fit a 32-bit signed integer.
constexpr int kMaxUncodedBits = 30;
// Upper bound of n: one step computes up to n x 2^n branch-metric terms into a
// work vector of 2^n metrics (8 MB of doubles at n = 20).
constexpr int kMaxCodedBits = 20;
// Entries of each trellis table (S x 2^k) and of each traceback table
// ((D + 1) x S): 16 MB a table as 32-bit run-time parameters or work vectors,
// so that a decoder's memory stays well within 256 MB and one step's work
// stays within a few million operations.
constexpr std::int64_t kMaxTrellisEntries = std::int64_t{1} << 22;
constexpr std::int64_t kMaxTracebackEntries = std::int64_t{1} << 22;

// S x 2^k, the entries of each trellis table, within the limits
// (comm::system::trellisMemoryTooLarge beyond 32 bits, decoderSizeTooLarge
// beyond the budget, naming the number of states: dialog parameter
// numStatesIndex).
bool checkTrellisTableSize(SysObjAdaptorSFun* block, std::int64_t k, std::int64_t numStates, int numStatesIndex);

// (D + 1) x S, the traceback ring, within the limits (the same messages,
// naming the traceback depth: dialog parameter depthIndex).
bool checkTracebackRingSize(SysObjAdaptorSFun* block, std::int64_t depth, std::int64_t numStates, int depthIndex);

// The output table (parameter outputsIndex) and the next-state table
// (nextStatesIndex) are S rows by 2^k columns (comm::system::
// trellisTableWrongShape), with outputs below 2^n and next states below S
// (comm::system::trellisNotConsistentWithParams).
bool checkTrellisTables(SysObjAdaptorSFun* block, std::int64_t k, std::int64_t n, std::int64_t numStates,
                        int outputsIndex, int nextStatesIndex);

// A dialog parameter held as a sparse array is refused, naming its field.
bool checkParamIsFull(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field);
