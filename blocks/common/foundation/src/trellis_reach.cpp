#include "foundation/trellis_reach.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// States are grouped by the set of states they reach in exactly t steps: a
// class per distinct set, each set held once. The set of a state at step
// t + 1 is the union of the sets of its successors at step t, so the states
// whose successors fall into the same classes share a class. Every set that
// holds all states is the one class `kFull`, held without its states.
constexpr std::uint32_t kFull = std::numeric_limits<std::uint32_t>::max() - 1;
constexpr std::uint32_t kNoClass = std::numeric_limits<std::uint32_t>::max();  // pads a key

struct Classes {
    std::vector<std::uint32_t> of;        // class of each state
    std::vector<std::size_t> setStart;    // set of class c: members[setStart[c] .. setStart[c + 1])
    std::vector<std::uint32_t> members;
};

}  // namespace

std::optional<std::int64_t> trellisReachSteps(std::span<const std::uint32_t> nextStates, std::int64_t numStates,
                                              std::int64_t numInputs, std::int64_t maxSteps,
                                              std::int64_t workBudget) {
    if (numStates < 1 || numInputs < 1 || static_cast<std::int64_t>(nextStates.size()) != numStates * numInputs) {
        return std::nullopt;
    }
    if (numStates == 1) {
        return 0;
    }
    const auto S = static_cast<std::size_t>(numStates);
    const auto A = static_cast<std::size_t>(numInputs);
    std::int64_t sortCost = 1;
    while ((std::int64_t{1} << sortCost) < numStates) {
        ++sortCost;
    }

    Classes now;  // step 0: every state reaches itself
    now.of.resize(S);
    std::iota(now.of.begin(), now.of.end(), 0u);
    now.setStart.resize(S + 1);
    std::iota(now.setStart.begin(), now.setStart.end(), std::size_t{0});
    now.members = now.of;

    std::vector<std::uint32_t> keys(S * A);
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> mark(S, 0);  // the last union each state joined
    std::uint32_t unions = 0;
    std::int64_t work = 0;
    for (std::int64_t t = 1; t <= maxSteps; ++t) {
        work += numStates * numInputs * (sortCost + 1);
        if (work > workBudget) {
            return std::nullopt;
        }
        // Each state's key: the classes of its successors, sorted, each once.
        order.clear();
        for (std::size_t r = 0; r < S; ++r) {
            std::uint32_t* key = keys.data() + r * A;
            for (std::size_t u = 0; u < A; ++u) {
                key[u] = now.of[nextStates[u * S + r]];
            }
            std::sort(key, key + A);
            std::fill(std::unique(key, key + A), key + A, kNoClass);
            if (std::find(key, key + A, kFull) == key + A) {
                order.push_back(static_cast<std::uint32_t>(r));
            }
        }
        const auto keyOf = [&](std::uint32_t r) { return keys.data() + r * A; };
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::lexicographical_compare(keyOf(a), keyOf(a) + A, keyOf(b), keyOf(b) + A);
        });

        Classes next;
        next.of.assign(S, kFull);
        next.setStart.push_back(0);
        for (std::size_t i = 0; i < order.size();) {
            const std::uint32_t* key = keyOf(order[i]);
            std::size_t end = i + 1;
            while (end < order.size() && std::equal(key, key + A, keyOf(order[end]))) {
                ++end;
            }
            // The union of the key's sets.
            const auto id = static_cast<std::uint32_t>(next.setStart.size() - 1);
            const std::size_t first = next.members.size();
            ++unions;
            for (std::size_t u = 0; u < A && key[u] != kNoClass; ++u) {
                for (std::size_t m = now.setStart[key[u]]; m < now.setStart[key[u] + 1]; ++m) {
                    const std::uint32_t s = now.members[m];
                    if (mark[s] != unions) {
                        mark[s] = unions;
                        next.members.push_back(s);
                    }
                }
            }
            work += static_cast<std::int64_t>(next.members.size() - first);
            if (work > workBudget) {
                return std::nullopt;
            }
            if (next.members.size() - first == S) {
                next.members.resize(first);  // all states: the class kFull
            } else {
                next.setStart.push_back(next.members.size());
                for (std::size_t j = i; j < end; ++j) {
                    next.of[order[j]] = id;
                }
            }
            i = end;
        }
        if (next.setStart.size() == 1) {
            return t;  // every state in kFull
        }
        now = std::move(next);
    }
    return std::nullopt;
}
