// Checks of a trellis given by dialog parameters (S rows by 2^k columns of
// outputs and of next states), shared by the trellis decoders. Each test
// raises its own message and returns false when it fails.
//
// Callers bound k, n and S first (a positive integer scalar each, k up to
// kMaxUncodedBits, n up to kMaxCodedBits); every size below is then formed in
// 64 bits without overflow.
#pragma once

#include <cstdint>
#include <string>

#include "callbackbridge/types.h"
#include "messages/messages.h"

// Entries of each trellis table (S x 2^k) and of each traceback table
// ((D + 1) x S): 16 MB a table as 32-bit run-time parameters or work vectors,
// so that a decoder's memory stays well within 256 MB and one step's work
// stays within a few million operations.
constexpr std::int64_t kMaxTrellisEntries = std::int64_t{1} << 22;
constexpr std::int64_t kMaxTracebackEntries = std::int64_t{1} << 22;
// Upper bound of k: the trellis tables of a single state (S = 1) hold 2^k
// entries, within kMaxTrellisEntries.
constexpr int kMaxUncodedBits = 22;
static_assert((std::int64_t{1} << kMaxUncodedBits) == kMaxTrellisEntries);
// Upper bound of n: one step computes up to n x 2^n branch-metric terms into a
// work vector of 2^n metrics (8 MB of doubles at n = 20).
constexpr int kMaxCodedBits = 20;

// The dialog parameters that give a trellis: k, n, S, the output table and
// the next-state table.
struct TrellisParamIndices {
    int uncodedBits;
    int codedBits;
    int numStates;
    int outputs;
    int nextStates;
};

// S x 2^k, the entries of each trellis table, within the limits
// (comm::system::trellisMemoryTooLarge beyond 32 bits, naming S and k, the
// dialog parameters numStatesIndex and uncodedBitsIndex; decoderSizeTooLarge
// beyond the budget, naming S).
bool checkTrellisTableSize(SysObjAdaptorSFun* block, std::int64_t k, std::int64_t numStates, int numStatesIndex,
                           int uncodedBitsIndex);

// (D + 1) x S, the traceback ring, within the limits (the same messages,
// naming D and S, the dialog parameters depthIndex and numStatesIndex).
bool checkTracebackRingSize(SysObjAdaptorSFun* block, std::int64_t depth, std::int64_t numStates, int depthIndex,
                            int numStatesIndex);

// The output table and the next-state table are S rows by 2^k columns
// (comm::system::trellisTableWrongShape), with outputs below 2^n and next
// states below S (comm::system::trellisNotConsistentWithParams, naming the
// table, its bound and the first entry beyond it).
bool checkTrellisTables(SysObjAdaptorSFun* block, std::int64_t k, std::int64_t n, std::int64_t numStates,
                        const TrellisParamIndices& index);

// A dialog parameter held as a sparse array (or as text) is refused for its
// class, naming its field (by a fragment, or by the block's own name for it).
bool checkParamIsFull(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field);
bool checkParamIsFull(SysObjAdaptorSFun* block, int index, const std::string& name);
