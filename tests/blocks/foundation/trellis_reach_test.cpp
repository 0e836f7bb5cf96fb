// The steps in which every state a decoder reaches from state 0 reaches every
// such state: encoders of shift registers worked by hand (feed-forward,
// recursive, registers of unequal lengths, parallel branches), tables whose
// m is known in closed form (rings, the slowest table of r states, with
// m = (r - 1)^2 + 1), tables without such a number (two classes, periodic
// ones) and the parts of a table state 0 never reaches; the work budget and
// the bounds past it, never below m; and random tables against a search of
// every state's reach sets on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "foundation/trellis_reach.h"

namespace {

using Table = std::vector<std::uint32_t>;  // next state of (s, u) at u x S + s
using Found = TrellisReach::Found;

constexpr std::int64_t kBudget = std::int64_t{1} << 26;

// A table from next(s, u).
template <class Next>
Table tableOf(std::uint32_t states, std::uint32_t inputs, Next next) {
    Table t(static_cast<std::size_t>(states) * inputs);
    for (std::uint32_t u = 0; u < inputs; ++u) {
        for (std::uint32_t s = 0; s < states; ++s) t[u * states + s] = next(s, u);
    }
    return t;
}

TrellisReach reach(const Table& t, std::uint32_t states, std::uint32_t inputs, std::int64_t budget = kBudget) {
    return trellisReach(t, states, inputs, 0, budget);
}

void expectExactly(const TrellisReach& r, std::int64_t steps) {
    EXPECT_EQ(r.found, Found::exactly);
    EXPECT_EQ(r.steps, steps);
}

// A rate 1/n feed-forward register of K - 1 bits, the newest input on top.
Table shiftRegister(int K) {
    const std::uint32_t states = 1u << (K - 1);
    return tableOf(states, 2, [K](std::uint32_t s, std::uint32_t u) { return (u << (K - 2)) | (s >> 1); });
}

// The slowest table of r states (r >= 3): a cycle through every state, and
// a second branch from the last state to state 1, a cycle one shorter.
// Every state reaches every state in (r - 1)^2 + 1 steps and not fewer.
Table slowest(std::uint32_t r) {
    return tableOf(r, 2, [r](std::uint32_t s, std::uint32_t u) { return s + 1 < r ? s + 1 : u; });
}

// The same search a state at a time, independent of the one under test: the
// set each state reaches in exactly t + 1 steps is the union of the sets its
// successors reach in t steps. Over the states reachable from state 0; empty
// where no t up to (r - 1)^2 + 1 takes every such state to every such state.
std::optional<std::int64_t> reachOneByOne(const Table& t, std::uint32_t states, std::uint32_t inputs) {
    std::vector<bool> live(states, false);
    live[0] = true;
    for (bool grew = true; grew;) {
        grew = false;
        for (std::uint32_t s = 0; s < states; ++s) {
            for (std::uint32_t u = 0; u < inputs && live[s]; ++u) {
                if (!live[t[u * states + s]]) grew = live[t[u * states + s]] = true;
            }
        }
    }
    std::int64_t r = 0;
    for (std::uint32_t s = 0; s < states; ++s) r += live[s] ? 1 : 0;
    std::vector<std::vector<bool>> sets(states, std::vector<bool>(states, false));
    for (std::uint32_t s = 0; s < states; ++s) sets[s][s] = true;
    for (std::int64_t steps = 0; steps <= (r - 1) * (r - 1) + 1; ++steps) {
        bool all = true;
        for (std::uint32_t s = 0; s < states && all; ++s) {
            for (std::uint32_t v = 0; v < states && all; ++v) all = !live[s] || !live[v] || sets[s][v];
        }
        if (all) return steps;
        std::vector<std::vector<bool>> next(states, std::vector<bool>(states, false));
        for (std::uint32_t s = 0; s < states; ++s) {
            for (std::uint32_t u = 0; u < inputs; ++u) {
                const auto& of = sets[t[u * states + s]];
                for (std::uint32_t v = 0; v < states; ++v) next[s][v] = next[s][v] || of[v];
            }
        }
        sets = std::move(next);
    }
    return std::nullopt;
}

TEST(TrellisReach, FeedForwardCodesNeedTheirMemory) {
    expectExactly(reach(shiftRegister(3), 4, 2), 2);
    expectExactly(reach(shiftRegister(7), 64, 2), 6);
    expectExactly(reach(shiftRegister(9), 256, 2), 8);
    expectExactly(reach({0, 0}, 1, 2), 0);  // one state
}

TEST(TrellisReach, RecursiveCodesNeedTheirMemoryToo) {
    // K = 3, feedback 7: the register takes w = u ^ (feedback taps of the state).
    const Table t = tableOf(4, 2, [](std::uint32_t s, std::uint32_t u) {
        const std::uint32_t w = u ^ (s & 1u) ^ ((s >> 1) & 1u);
        return (w << 1) | (s >> 1);
    });
    expectExactly(reach(t, 4, 2), 2);
}

// Two inputs, registers of a and b bits (b the longer): 2^(a + b) states.
Table twoRegisters(int a, int b) {
    return tableOf(1u << (a + b), 4, [a, b](std::uint32_t s, std::uint32_t u) {
        const std::uint32_t low = ((u & 1u) << (b - 1)) | ((s & ((1u << b) - 1)) >> 1);
        const std::uint32_t high = ((u >> 1) << (a - 1)) | ((s >> b) >> 1);
        return (high << b) | low;
    });
}

TEST(TrellisReach, RegistersOfUnequalLengthsNeedTheLongest) {
    // Registers of 1 and 3 bits: 16 states, 4 branches a state.
    // ceil(log2(16) / 2) = 2 steps would do for registers of equal lengths;
    // the 3-bit register needs 3.
    expectExactly(reach(twoRegisters(1, 3), 16, 4), 3);
    // Constraint lengths [2 19]: 2^19 states, 2^21 branches, found exactly
    // within the budget the decoder gives the search.
    expectExactly(reach(twoRegisters(1, 18), 1u << 19, 4), 18);
}

TEST(TrellisReach, ParallelBranchesDoNotShortenIt) {
    // Two input bits, one of them uncoded: the 2-bit register still takes 2 steps.
    const Table t = tableOf(4, 4, [](std::uint32_t s, std::uint32_t u) { return ((u >> 1) << 1) | (s >> 1); });
    expectExactly(reach(t, 4, 4), 2);
}

TEST(TrellisReach, SlowlyMixingTablesAreFoundExactly) {
    // Rings of r states with a loop at every state: r - 1 steps.
    for (const std::uint32_t r : {9u, 65u, 66u, 256u}) {
        SCOPED_TRACE(r);
        expectExactly(reach(tableOf(r, 2, [r](std::uint32_t s, std::uint32_t u) { return (s + u) % r; }), r, 2), r - 1);
    }
    // A ring of 12 states with shortcuts s -> s + 2: found as the search
    // state by state finds it.
    const Table shortcut = tableOf(12, 2, [](std::uint32_t s, std::uint32_t u) { return (s + 1 + u) % 12; });
    expectExactly(reach(shortcut, 12, 2), *reachOneByOne(shortcut, 12, 2));
    // The slowest tables: (r - 1)^2 + 1 steps, 3970 for 64 states.
    for (const std::uint32_t r : {9u, 33u, 64u}) {
        SCOPED_TRACE(r);
        expectExactly(reach(slowest(r), r, 2), std::int64_t{r - 1} * (r - 1) + 1);
    }
}

TEST(TrellisReach, PastTheBudgetABoundNeverBelowM) {
    // K = 7: through the loop of state 0, 6 steps in and 6 out.
    const TrellisReach k7 = reach(shiftRegister(7), 64, 2, 200);
    EXPECT_EQ(k7.found, Found::atMost);
    EXPECT_EQ(k7.steps, 12);
    expectExactly(reach(shiftRegister(7), 64, 2, 2000), 6);
    // The slowest table of 256 states, m = 65026: the cycle through state 0
    // (256 steps) bounds it by 256 + 256 x 254.
    constexpr std::int64_t kSmallBudget = std::int64_t{1} << 20;
    const TrellisReach slow = reach(slowest(256), 256, 2, kSmallBudget);
    EXPECT_EQ(slow.found, Found::atMost);
    EXPECT_EQ(slow.steps, 256 + 256 * 254);
    // A ring of 4096 states with loops: m = 4095, bounded by 2 x 4095.
    const TrellisReach ring =
        reach(tableOf(4096, 2, [](std::uint32_t s, std::uint32_t u) { return (s + u) % 4096; }), 4096, 2, kSmallBudget);
    EXPECT_EQ(ring.found, Found::atMost);
    EXPECT_EQ(ring.steps, 2 * 4095);
}

TEST(TrellisReach, NoneWhereTheMetricsOfTwoFamiliesNeverMeet) {
    struct Row {
        const char* what;
        Table table;
        std::uint32_t states, inputs;
        std::int64_t reachable, period;
    };
    const Row rows[] = {
        {"alternating between two states", tableOf(2, 2, [](std::uint32_t s, std::uint32_t) { return 1u - s; }), 2, 2, 2, 2},
        {"a ring without loops", tableOf(66, 2, [](std::uint32_t s, std::uint32_t) { return (s + 1) % 66; }), 66, 2, 66, 66},
        {"two states that each keep to themselves after state 0",
         tableOf(3, 2, [](std::uint32_t s, std::uint32_t u) { return s == 0 ? 1 + u : s; }), 3, 2, 3, 0},
        {"state 0 left for good", tableOf(4, 2, [](std::uint32_t s, std::uint32_t u) { return s == 0 ? 1 : 1 + (s + u) % 3; }),
         4, 2, 4, 0},
        {"two sides, every branch across", tableOf(4, 2, [](std::uint32_t s, std::uint32_t u) { return s < 2 ? 2 + u : u; }),
         4, 2, 4, 2},
        {"every branch into state 1", tableOf(8, 2, [](std::uint32_t, std::uint32_t) { return 1u; }), 8, 2, 2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const TrellisReach r = reach(row.table, row.states, row.inputs);
        EXPECT_EQ(r.found, Found::never);
        EXPECT_FALSE(r.bounded());
        EXPECT_EQ(r.reachable, row.reachable);
        EXPECT_EQ(r.period, row.period);
    }
    // A table of the wrong size, or an entry out of range.
    EXPECT_EQ(reach({0, 1, 2}, 2, 2).found, Found::never);
    EXPECT_EQ(reach({0, 1, 2, 2}, 2, 2).found, Found::never);
}

TEST(TrellisReach, OnlyTheStatesReachedFromStateZeroCount) {
    // Two halves that never meet: each a K = 3 trellis of its own. State 0's
    // half mixes in 2 steps; the other one is never reached.
    const Table halves = tableOf(8, 2, [](std::uint32_t s, std::uint32_t u) {
        return (s & 4u) | (u << 1) | ((s & 3u) >> 1);
    });
    const TrellisReach r = reach(halves, 8, 2);
    expectExactly(r, 2);
    EXPECT_EQ(r.reachable, 4);
    // States that lead into the trellis but are never reached from state 0.
    const Table lead = tableOf(6, 2, [](std::uint32_t s, std::uint32_t u) { return s < 4 ? (u << 1) | (s >> 1) : u; });
    expectExactly(reach(lead, 6, 2), 2);
}

TEST(TrellisReach, RandomTablesAgreeWithTheSearchStateByStateAndBoundsStayAbove) {
    std::mt19937 rng(157);
    int found = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::uint32_t states = 1 + rng() % 12, inputs = 1 + rng() % 3;
        Table t(static_cast<std::size_t>(states) * inputs);
        for (auto& next : t) next = rng() % states;
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << states << " states, " << inputs << " inputs");
        const auto expected = reachOneByOne(t, states, inputs);
        const TrellisReach exact = reach(t, states, inputs);
        EXPECT_EQ(exact.bounded(), expected.has_value());
        if (!expected) continue;
        ++found;
        expectExactly(exact, *expected);
        // With no budget the bound, never below m.
        const TrellisReach bound = reach(t, states, inputs, 0);
        if (bound.found == Found::exactly) {
            EXPECT_EQ(bound.steps, 0);  // state 0 alone, on its loop
        } else {
            EXPECT_EQ(bound.found, Found::atMost);
        }
        EXPECT_GE(bound.steps, *expected);
    }
    EXPECT_GT(found, 30);  // the table reaches both outcomes
    EXPECT_LT(found, 270);
}

}  // namespace
