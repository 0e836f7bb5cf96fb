// How many steps a Viterbi decoder's path metrics need to mix: the smallest
// m such that every state the decoder can reach from its start state ends
// some path of exactly m steps from every such state. After renormalisation
// the decoder's path metrics then lie within m branch metrics of the best
// one (plus the one branch of the step at hand), so m bounds the state
// metrics the decoder must hold. For an encoder of shift registers
// (feed-forward or recursive) m is the length of its longest register: K - 1
// for a rate-1/n code of constraint length K.
//
// States the decoder cannot reach from its start state never hold a path
// metric (they keep the ceiling they start at), so only the reachable ones
// count. Among those m exists exactly when they form one class in which every
// state reaches every state, with cycles whose lengths have no common divisor
// above 1; then m is at most (r - 1)^2 + 1 for r such states. Where it does
// not exist the metrics of two families of paths never meet and their spread
// has no bound.
#pragma once

#include <cstdint>
#include <span>

struct TrellisReach {
    enum class Found {
        exactly,  // steps is m
        atMost,   // the search would cost more than its budget: steps bounds m from above
        never,    // no m: the spread of the path metrics has no bound
    };
    Found found = Found::never;
    std::int64_t steps = 0;
    std::int64_t reachable = 0;  // states reachable from the start state (0: the table is not one)
    // The greatest common divisor of the lengths of their cycles where every
    // one reaches every one; 0 where some do not.
    std::int64_t period = 0;
    bool bounded() const { return found != Found::never; }
};

// nextStates holds numStates x numInputs entries, the state reached from
// state s on input u at u x numStates + s, each below numStates (a table that
// breaks this gives `never`). The search for m stops once it has taken
// workBudget element operations; it then gives the smallest of the bounds
// below, each found in a few passes over the table:
//  - through a state v with a loop: the longest of the shortest ways into v
//    plus the longest of the shortest ways out of it;
//  - through a cycle of length L: r + L x (r - 2) for r reachable states.
// Memory: at most about workBudget 32-bit words on top of the table.
TrellisReach trellisReach(std::span<const std::uint32_t> nextStates, std::int64_t numStates, std::int64_t numInputs,
                          std::uint32_t startState, std::int64_t workBudget);
