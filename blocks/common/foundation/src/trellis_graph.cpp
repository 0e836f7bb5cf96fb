#include "trellis_graph.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace trellisgraph {

namespace {

constexpr std::uint32_t kUnseen = std::numeric_limits<std::uint32_t>::max();

template <class Neighbours>
std::vector<std::int64_t> breadthFirst(std::uint32_t size, std::uint32_t from, Neighbours neighbours) {
    std::vector<std::int64_t> distance(size, -1);
    std::vector<std::uint32_t> queue;
    queue.reserve(size);
    distance[from] = 0;
    queue.push_back(from);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t v = queue[head];
        for (const std::uint32_t w : neighbours(v)) {
            if (distance[w] < 0) {
                distance[w] = distance[v] + 1;
                queue.push_back(w);
            }
        }
    }
    return distance;
}

std::int64_t farthest(const std::vector<std::int64_t>& distance) {
    return *std::max_element(distance.begin(), distance.end());
}

}  // namespace

bool Graph::hasLoop(std::uint32_t v) const {
    const auto out = successors(v);
    return std::find(out.begin(), out.end(), v) != out.end();
}

std::optional<Graph> reachableGraph(std::span<const std::uint32_t> nextStates, std::uint32_t numStates,
                                    std::uint32_t numInputs, std::uint32_t start) {
    if (start >= numStates || nextStates.size() != std::size_t{numStates} * numInputs ||
        std::any_of(nextStates.begin(), nextStates.end(), [&](std::uint32_t s) { return s >= numStates; })) {
        return std::nullopt;
    }
    // Breadth first from the start state: `order` holds the original state of
    // each new number, `local` the new number of each original state.
    std::vector<std::uint32_t> local(numStates, kUnseen);
    std::vector<std::uint32_t> order;
    local[start] = 0;
    order.push_back(start);
    for (std::size_t head = 0; head < order.size(); ++head) {
        for (std::uint32_t u = 0; u < numInputs; ++u) {
            const std::uint32_t s = nextStates[std::size_t{u} * numStates + order[head]];
            if (local[s] == kUnseen) {
                local[s] = static_cast<std::uint32_t>(order.size());
                order.push_back(s);
            }
        }
    }
    Graph g;
    g.size = static_cast<std::uint32_t>(order.size());
    g.inputs = numInputs;
    g.next.resize(std::size_t{g.size} * numInputs);
    g.prevStart.assign(std::size_t{g.size} + 1, 0);
    for (std::uint32_t v = 0; v < g.size; ++v) {
        for (std::uint32_t u = 0; u < numInputs; ++u) {
            const std::uint32_t w = local[nextStates[std::size_t{u} * numStates + order[v]]];
            g.next[std::size_t{v} * numInputs + u] = w;
            ++g.prevStart[std::size_t{w} + 1];
        }
    }
    std::partial_sum(g.prevStart.begin(), g.prevStart.end(), g.prevStart.begin());
    g.prev.resize(g.next.size());
    std::vector<std::uint32_t> filled(g.prevStart.begin(), g.prevStart.end() - 1);
    for (std::uint32_t v = 0; v < g.size; ++v) {
        for (const std::uint32_t w : g.successors(v)) {
            g.prev[filled[w]++] = v;
        }
    }
    return g;
}

std::vector<std::int64_t> distancesFrom(const Graph& g, std::uint32_t v) {
    return breadthFirst(g.size, v, [&](std::uint32_t s) { return g.successors(s); });
}

std::vector<std::int64_t> distancesTo(const Graph& g, std::uint32_t v) {
    return breadthFirst(g.size, v, [&](std::uint32_t s) { return g.predecessors(s); });
}

std::int64_t period(const Graph& g) {
    // Every state reaches the start state (the start reaches every state).
    const std::vector<std::int64_t> back = distancesTo(g, 0);
    if (std::any_of(back.begin(), back.end(), [](std::int64_t d) { return d < 0; })) {
        return 0;
    }
    // The period: the greatest common divisor of the cycle lengths is that of
    // d(v) + 1 - d(w) over the branches v -> w, d the distances from a state.
    const std::vector<std::int64_t> depth = distancesFrom(g, 0);
    std::int64_t divisor = 0;  // the gcd of nothing yet
    for (std::uint32_t v = 0; v < g.size && divisor != 1; ++v) {
        for (const std::uint32_t w : g.successors(v)) {
            divisor = std::gcd(divisor, depth[v] + 1 - depth[w]);
        }
    }
    return divisor;
}

std::int64_t boundedReachSteps(const Graph& g) {
    const std::int64_t r = g.size;
    if (r <= 1) {
        return 0;
    }
    // Through a state v with a loop: from any state to v, round the loop as
    // often as needed, then on to any state.
    std::int64_t bound = std::numeric_limits<std::int64_t>::max();
    int looped = 0;
    for (std::uint32_t v = 0; v < g.size && looped < 4; ++v) {
        if (g.hasLoop(v)) {
            bound = std::min(bound, farthest(distancesTo(g, v)) + farthest(distancesFrom(g, v)));
            ++looped;
        }
    }
    // Through a cycle of length L: every state meets the cycle within r - L
    // steps, and L x (r - 1) steps round it and on reach any state from any of
    // its states, so r + L x (r - 2) steps take every state to every state.
    const std::vector<std::int64_t> fromStart = distancesFrom(g, 0);
    std::int64_t cycle = std::numeric_limits<std::int64_t>::max();
    for (const std::uint32_t p : g.predecessors(0)) {
        cycle = std::min(cycle, fromStart[p] + 1);
    }
    return std::min(bound, r + cycle * (r - 2));
}

}  // namespace trellisgraph
