// The steps in which every state of a trellis reaches every state: encoders
// of shift registers worked by hand (feed-forward, recursive, registers of
// unequal lengths, parallel branches), trellises without such a number, the
// work budget, and random tables against a search of each state's reach
// sets on their own.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "foundation/trellis_reach.h"

namespace {

using Table = std::vector<std::uint32_t>;  // next state of (s, u) at u x S + s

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

std::optional<std::int64_t> reach(const Table& t, std::uint32_t states, std::uint32_t inputs,
                                  std::int64_t budget = kBudget) {
    return trellisReachSteps(t, states, inputs, 64, budget);
}

// A rate 1/n feed-forward register of K - 1 bits, the newest input on top.
Table shiftRegister(int K) {
    const std::uint32_t states = 1u << (K - 1);
    return tableOf(states, 2, [K](std::uint32_t s, std::uint32_t u) { return (u << (K - 2)) | (s >> 1); });
}

// The same search state by state: the sets each state reaches in exactly t
// steps, until every one holds every state.
std::optional<std::int64_t> reachOneByOne(const Table& t, std::uint32_t states, std::uint32_t inputs) {
    for (std::int64_t steps = 0; steps <= 64; ++steps) {
        bool all = true;
        for (std::uint32_t r = 0; r < states && all; ++r) {
            std::vector<bool> set(states, false);
            set[r] = true;
            for (std::int64_t i = 0; i < steps; ++i) {
                std::vector<bool> next(states, false);
                for (std::uint32_t s = 0; s < states; ++s) {
                    if (!set[s]) continue;
                    for (std::uint32_t u = 0; u < inputs; ++u) next[t[u * states + s]] = true;
                }
                set = next;
            }
            for (std::uint32_t s = 0; s < states; ++s) all = all && set[s];
        }
        if (all) return steps;
    }
    return std::nullopt;
}

TEST(TrellisReachSteps, FeedForwardCodesNeedTheirMemory) {
    EXPECT_EQ(reach(shiftRegister(3), 4, 2), 2);
    EXPECT_EQ(reach(shiftRegister(7), 64, 2), 6);
    EXPECT_EQ(reach(shiftRegister(9), 256, 2), 8);
    EXPECT_EQ(reach({0, 0}, 1, 2), 0);  // one state
}

TEST(TrellisReachSteps, RecursiveCodesNeedTheirMemoryToo) {
    // K = 3, feedback 7: the register takes w = u ^ (feedback taps of the state).
    const Table t = tableOf(4, 2, [](std::uint32_t s, std::uint32_t u) {
        const std::uint32_t w = u ^ (s & 1u) ^ ((s >> 1) & 1u);
        return (w << 1) | (s >> 1);
    });
    EXPECT_EQ(reach(t, 4, 2), 2);
}

TEST(TrellisReachSteps, RegistersOfUnequalLengthsNeedTheLongest) {
    // Two inputs, registers of 1 and 3 bits: 16 states, 4 branches a state.
    // ceil(log2(16) / 2) = 2 steps would do for registers of equal lengths;
    // the 3-bit register needs 3.
    const Table t = tableOf(16, 4, [](std::uint32_t s, std::uint32_t u) {
        const std::uint32_t a = u >> 1, b = ((u & 1u) << 2) | ((s & 7u) >> 1);
        return (a << 3) | b;
    });
    EXPECT_EQ(reach(t, 16, 4), 3);
}

TEST(TrellisReachSteps, ParallelBranchesDoNotShortenIt) {
    // Two input bits, one of them uncoded: the 2-bit register still takes 2 steps.
    const Table t = tableOf(4, 4, [](std::uint32_t s, std::uint32_t u) { return ((u >> 1) << 1) | (s >> 1); });
    EXPECT_EQ(reach(t, 4, 4), 2);
}

TEST(TrellisReachSteps, NoneWhereStatesNeverReachEveryState) {
    // Alternating between two states, and every branch into state 0.
    EXPECT_EQ(reach(tableOf(2, 2, [](std::uint32_t s, std::uint32_t) { return 1u - s; }), 2, 2), std::nullopt);
    EXPECT_EQ(reach(tableOf(8, 2, [](std::uint32_t, std::uint32_t) { return 0u; }), 8, 2), std::nullopt);
    // A table of the wrong size.
    EXPECT_EQ(reach({0, 1, 2}, 2, 2), std::nullopt);
}

TEST(TrellisReachSteps, NoneBeyondTheWorkBudget) {
    EXPECT_EQ(reach(shiftRegister(7), 64, 2, 2000), std::nullopt);
    EXPECT_EQ(reach(shiftRegister(7), 64, 2, 20000), 6);
}

TEST(TrellisReachSteps, RandomTablesAgreeWithTheSearchStateByState) {
    std::mt19937 rng(150);
    int found = 0;
    for (int trial = 0; trial < 250; ++trial) {
        const std::uint32_t states = 1 + rng() % 12, inputs = 1 + rng() % 3;
        Table t(static_cast<std::size_t>(states) * inputs);
        for (auto& next : t) next = rng() % states;
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << states << " states, " << inputs << " inputs");
        const auto expected = reachOneByOne(t, states, inputs);
        EXPECT_EQ(reach(t, states, inputs), expected);
        found += expected.has_value() ? 1 : 0;
    }
    EXPECT_GT(found, 30);  // the table reaches both outcomes
    EXPECT_LT(found, 220);
}

}  // namespace
