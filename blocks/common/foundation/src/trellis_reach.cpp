#include "foundation/trellis_reach.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "trellis_graph.h"

namespace {

using trellisgraph::Graph;

// The sets of states that the states reach in exactly t steps, each distinct
// set once: set i is members[start[i] .. start[i + 1]). A set that holds every
// state is not kept; `full` says it is there.
struct ReachSets {
    std::vector<std::uint32_t> members;
    std::vector<std::size_t> start{0};
    bool full = false;

    std::size_t count() const { return start.size() - 1; }
    const std::uint32_t* begin(std::size_t i) const { return members.data() + start[i]; }
    const std::uint32_t* end(std::size_t i) const { return members.data() + start[i + 1]; }
};

// Sets of states are told apart by the sum of a mixed word of each member,
// whatever their order; sets of one sum are compared member by member.
std::uint64_t mixed(std::uint32_t s) {
    std::uint64_t z = s + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// At most this many members are kept at a time (32 MiB).
constexpr std::size_t kMaxMembers = std::size_t{1} << 23;

// Work a step costs besides its members: a step that keeps a few small sets
// still counts.
constexpr std::int64_t kStepWork = 64;

// What the steps reuse: the stamp of the last set each state joined, and an
// open-addressed table of the sets a step has kept, by sum (1 + the set's
// number; 0 is free).
struct Scratch {
    std::vector<std::uint32_t> mark;
    std::uint32_t stamp = 0;
    std::vector<std::uint64_t> sums;
    std::vector<std::uint32_t> slots;

    void startTable(std::size_t sets) {
        std::size_t size = 16;
        while (size < 2 * sets) size *= 2;
        slots.assign(size, 0);
        sums.clear();
    }
};

// The sets a step after `now`: the set of a state t + 1 steps on is every
// successor of its set t steps on. False when the work or the memory would
// pass its budget.
bool step(const Graph& g, const ReachSets& now, ReachSets& next, Scratch& scratch, std::int64_t& work,
          std::int64_t budget) {
    next.members.clear();
    next.start.assign(1, 0);
    next.full = now.full;
    auto& [mark, stamp, sums, slots] = scratch;
    scratch.startTable(now.count());
    work += kStepWork + static_cast<std::int64_t>(slots.size());
    for (std::size_t i = 0; i < now.count(); ++i) {
        work += (now.end(i) - now.begin(i)) * std::int64_t{g.inputs};
        if (work > budget) {
            return false;
        }
        const std::size_t first = next.members.size();
        ++stamp;
        std::uint64_t sum = 0;
        for (const std::uint32_t* v = now.begin(i); v != now.end(i); ++v) {
            for (const std::uint32_t w : g.successors(*v)) {
                if (mark[w] != stamp) {
                    mark[w] = stamp;
                    next.members.push_back(w);
                    sum += mixed(w);
                }
            }
        }
        const std::size_t size = next.members.size() - first;
        if (size == g.size) {
            next.full = true;
            next.members.resize(first);
            continue;
        }
        // A set kept before with this sum is the same set when it has as many
        // members, each one of this set (they carry the latest stamp).
        std::size_t slot = sum & (slots.size() - 1);
        bool seen = false;
        for (; slots[slot] != 0 && !seen; slot = (slot + 1) & (slots.size() - 1)) {
            const std::size_t j = slots[slot] - 1;
            seen = sums[j] == sum && static_cast<std::size_t>(next.end(j) - next.begin(j)) == size &&
                   std::all_of(next.begin(j), next.end(j), [&](std::uint32_t w) { return mark[w] == stamp; });
        }
        if (seen) {
            next.members.resize(first);
            continue;
        }
        if (next.members.size() > kMaxMembers) {
            return false;
        }
        slots[slot] = static_cast<std::uint32_t>(next.count() + 1);
        sums.push_back(sum);
        next.start.push_back(next.members.size());
    }
    return true;
}

std::optional<std::int64_t> exactReachSteps(const Graph& g, std::int64_t budget) {
    if (g.size <= 1) {
        return 0;
    }
    ReachSets now, next;
    for (std::uint32_t v = 0; v < g.size; ++v) {  // step 0: every state reaches itself
        now.members.push_back(v);
        now.start.push_back(v + std::size_t{1});
    }
    Scratch scratch;
    scratch.mark.assign(g.size, 0);
    std::int64_t work = g.size;
    // A graph that mixes does within (r - 1)^2 + 1 steps.
    const std::int64_t r = g.size;
    for (std::int64_t t = 1; t <= (r - 1) * (r - 1) + 1; ++t) {
        if (!step(g, now, next, scratch, work, budget)) {
            return std::nullopt;
        }
        if (next.count() == 0) {
            return t;
        }
        std::swap(now, next);
    }
    return std::nullopt;
}

}  // namespace

TrellisReach trellisReach(std::span<const std::uint32_t> nextStates, std::int64_t numStates, std::int64_t numInputs,
                          std::uint32_t startState, std::int64_t workBudget) {
    constexpr std::int64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (numStates < 1 || numInputs < 1 || numStates > kMax || numInputs > kMax || numStates * numInputs > kMax) {
        return {};
    }
    const std::optional<Graph> g = trellisgraph::reachableGraph(nextStates, static_cast<std::uint32_t>(numStates),
                                                                static_cast<std::uint32_t>(numInputs), startState);
    if (!g) {
        return {};
    }
    TrellisReach reach;
    reach.reachable = g->size;
    reach.period = trellisgraph::period(*g);
    if (reach.period != 1) {
        return reach;
    }
    if (const std::optional<std::int64_t> m = exactReachSteps(*g, workBudget)) {
        reach.found = TrellisReach::Found::exactly;
        reach.steps = *m;
    } else {
        reach.found = TrellisReach::Found::atMost;
        reach.steps = trellisgraph::boundedReachSteps(*g);
    }
    return reach;
}
