// The ceiling of the integer state metrics. After renormalisation the best
// state has metric 0, and every state can be reached from it in at most
// ceil(memory / k) steps, so a state's metric stays below
// (ceil(memory / k) + 1) x n x (2^b - 1) (memory = ceil(log2 S) bits). A
// ceiling above that bound never drops a candidate of the best path, so the
// decoder keeps the maximum-likelihood path.
#pragma once

#include <cstdint>

// The metric ceiling of the 32-bit integer decoder. 32767 wherever the bound
// is below it; above, the largest ceiling at which no candidate (a metric of
// at most the ceiling plus one branch metric) can leave the 32-bit range.
constexpr std::int32_t kIntegerMetricCeiling = 32767;

// ceil(ceil(log2 S) / k): steps in which every state reaches every state.
std::int64_t trellisMixingSteps(std::int64_t numStates, std::int64_t numUncodedBits);

// (mixing steps + 1) x n x (2^b - 1): the spread of path metrics a decoder
// must hold to stay maximum likelihood; b from 1 to 62.
std::int64_t pathMetricSpread(std::int64_t numStates, std::int64_t numUncodedBits, std::int64_t numCodedBits,
                              std::int64_t softBits);

// The ceiling the 32-bit integer decoder uses (hard decisions: b = 1).
std::int32_t integerMetricCeiling(std::int64_t numStates, std::int64_t numUncodedBits, std::int64_t numCodedBits,
                                  std::int64_t softBits);

// The ceiling of the fixed-point decoder: 2^(w - 1) - 1 for a state-metric
// word length w from 1 to 32, -1 otherwise.
std::int32_t fixptMetricCeiling(std::int64_t stateMetricWordLength);

// Does b fit a decoder with this ceiling whose state metrics are stored in
// words whose largest value is storageTop? The spread stays below the
// ceiling, and a candidate (the ceiling plus one branch metric) fits a word.
bool softBitsFit(std::int64_t softBits, std::int64_t ceiling, std::int64_t storageTop, std::int64_t numStates,
                 std::int64_t numUncodedBits, std::int64_t numCodedBits);

// The largest b from 1 to 30 that fits; 0 when none does.
std::int64_t largestFittingSoftBits(std::int64_t ceiling, std::int64_t storageTop, std::int64_t numStates,
                                    std::int64_t numUncodedBits, std::int64_t numCodedBits);
