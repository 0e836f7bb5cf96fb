// The number of steps in which every state of a trellis reaches every state:
// the smallest t such that, from each state, every state ends some path of
// exactly t steps. For an encoder of shift registers (feed-forward or
// recursive) it is the length of its longest register: K - 1 for a rate-1/n
// code of constraint length K. After renormalisation a Viterbi decoder's
// path metrics lie within t branch metrics of the best one, so t bounds the
// state metrics the decoder must hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

// nextStates holds numStates x numInputs entries, the state reached from
// state s on input u at u x numStates + s, each below numStates. The result
// is empty when no such t exists up to maxSteps, or when finding it would take
// more than workBudget element operations (the search takes about
// numStates x numInputs x log2(numStates) of them a step for a trellis of
// shift registers).
std::optional<std::int64_t> trellisReachSteps(std::span<const std::uint32_t> nextStates, std::int64_t numStates,
                                              std::int64_t numInputs, std::int64_t maxSteps,
                                              std::int64_t workBudget);
