// The ceilings of the integer and fixed-point state metrics. After
// renormalisation the best state has metric 0, and every state can be
// reached from it in m trellis steps, so a state's metric stays below
// (m + 1) x n x (2^b - 1), b = 1 for hard decisions. A ceiling above that
// spread never drops a candidate of the best path, so the decoder keeps the
// maximum-likelihood path.
#pragma once

#include <cstdint>

#include "foundation/trellis_reach.h"

// The metric ceiling of the 32-bit integer decoder. 32767 wherever the bound
// is below it; above, the largest ceiling at which no candidate (a metric of
// at most the ceiling plus one branch metric) can leave the 32-bit range.
constexpr std::int32_t kIntegerMetricCeiling = 32767;

// One branch metric's largest value, n x (2^b - 1); b from 1 to 62.
std::int64_t largestBranchMetric(std::int64_t numCodedBits, std::int64_t softBits);

// (steps + 1) x n x (2^b - 1): the spread of path metrics a decoder must hold
// to stay maximum likelihood, with `steps` (at least 0) in which every state
// reaches every state; n up to 30, b up to 31. INT64_MAX where it is larger.
std::int64_t pathMetricSpread(std::int64_t steps, std::int64_t numCodedBits, std::int64_t softBits);

// The ceiling the 32-bit integer decoder uses (hard decisions: b = 1), from
// the reach of its trellis (trellisReachOf in params/trellis_limits.h): the
// largest where the spread has no bound.
std::int32_t integerMetricCeiling(const TrellisReach& reach, std::int64_t numCodedBits, std::int64_t softBits);

// The ceiling of the fixed-point decoder: 2^(w - 1) - 1 for a state-metric
// word length w from 1 to 32, -1 otherwise.
std::int32_t fixptMetricCeiling(std::int64_t stateMetricWordLength);

// The fixed-point decoder's state metrics are unsigned words of w bits, or
// (a built-in integer input on the production hardware) 32-bit signed work
// vectors.
enum class StateMetricStorage { unsignedWords, signed32 };

// Does the word length w hold the path metrics? The spread stays below the
// ceiling 2^(w - 1) - 1, and a candidate (the ceiling plus one branch metric)
// fits the storage.
bool fixptWordLengthFits(std::int64_t wordLength, std::int64_t steps, std::int64_t numCodedBits,
                         std::int64_t softBits, StateMetricStorage storage);

// The word lengths from 1 to 32 that hold the path metrics, lowest to
// highest; lowest > highest when none does (they form one range).
struct WordLengthRange {
    std::int64_t lowest = 1;
    std::int64_t highest = 0;
    bool empty() const { return lowest > highest; }
};
WordLengthRange fixptWordLengths(std::int64_t steps, std::int64_t numCodedBits, std::int64_t softBits,
                                 StateMetricStorage storage);

// The largest b from 1 to 30 that the word length holds; 0 when none.
std::int64_t largestFittingSoftBits(std::int64_t wordLength, std::int64_t steps, std::int64_t numCodedBits,
                                    StateMetricStorage storage);
