// The part of a trellis a decoder can reach from its start state, as a
// directed graph, and the passes over it that the reach search needs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trellisgraph {

// States reachable from the start state, renumbered 0 to size - 1 (the start
// state is 0); the branch of state v on input u leads to next[v * inputs + u].
// prev lists the branches into each state: those into w at
// prev[prevStart[w] .. prevStart[w + 1]).
struct Graph {
    std::uint32_t size = 0;
    std::uint32_t inputs = 0;
    std::vector<std::uint32_t> next;
    std::vector<std::uint32_t> prevStart;
    std::vector<std::uint32_t> prev;

    std::span<const std::uint32_t> successors(std::uint32_t v) const {
        return {next.data() + std::size_t{v} * inputs, inputs};
    }
    std::span<const std::uint32_t> predecessors(std::uint32_t w) const {
        return {prev.data() + prevStart[w], prev.data() + prevStart[w + 1]};
    }
    bool hasLoop(std::uint32_t v) const;
};

// The graph of the states reachable from `start` in a table of numStates x
// numInputs next states (state reached from s on u at u x numStates + s);
// empty when an entry or the start state is not below numStates.
std::optional<Graph> reachableGraph(std::span<const std::uint32_t> nextStates, std::uint32_t numStates,
                                    std::uint32_t numInputs, std::uint32_t start);

// The fewest branches from v to each state (along the branches) or from each
// state to v (against them); -1 where there is no way.
std::vector<std::int64_t> distancesFrom(const Graph& g, std::uint32_t v);
std::vector<std::int64_t> distancesTo(const Graph& g, std::uint32_t v);

// The greatest common divisor of the lengths of the cycles where every state
// reaches every state; 0 where some state does not reach the start state.
// Some number of steps takes every state to every state exactly where the
// period is 1.
std::int64_t period(const Graph& g);

// Upper bounds of the steps in which every state of a graph that mixes
// reaches every state, each from a few passes over the graph: through a state
// with a loop, and through a cycle of the start state.
std::int64_t boundedReachSteps(const Graph& g);

}  // namespace trellisgraph
