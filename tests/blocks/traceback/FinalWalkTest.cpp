// The final walk through the survivor tables, on hand-worked tables.
#include "traceback/FinalWalk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using Decisions = std::vector<std::pair<int32_t, uint32_t>>;

// Records the decisions in the order they are delivered, so the comparisons check the order of the
// walk too.
Decisions walk(int32_t tbPtr, uint32_t start, int32_t tbLen, const std::vector<uint32_t>& input,
               const std::vector<uint32_t>& state, uint32_t S)
{
    Decisions d;
    walkFinalSurvivors(tbPtr, start, tbLen, input.data(), state.data(), S,
                       [&](int32_t j, uint32_t v) { d.emplace_back(j, v); });
    return d;
}

TEST(FinalWalk, GoesBackFromTheStageBeforeThePointerThroughThePredecessors)
{
    // 2 states, depth 3 (4 stages). Entry (stage s, state j) at s * 2 + j.
    const uint32_t S = 2;
    // Each input value is 100 plus its index, so a decision tells which entry was read.
    std::vector<uint32_t> input(8), state(8);
    for (uint32_t i = 0; i < 8; ++i) input[i] = 100 + i;
    // tbPtr 2: stages 1, 0, 3 in states 1 -> 0 -> 1
    state[1 * 2 + 1] = 0;
    // Stage 1, state 1 is entry 3 (103) and leads to state 0; entry 0 (100) leads to state 1;
    // after wrapping to stage 3, entry 7 gives 107.
    state[0 * 2 + 0] = 1;
    state[3 * 2 + 1] = 0;
    EXPECT_EQ(walk(2, 1, 3, input, state, S), (Decisions{{0, 103}, {1, 100}, {2, 107}}));
}

// There is no stage before 0, so the walk wraps to stage 2, the last of depth + 1.
TEST(FinalWalk, PointerZeroStartsAtTheLastStage)
{
    const uint32_t S = 1;
    std::vector<uint32_t> input = {10, 11, 12}, state(3, 0);
    EXPECT_EQ(walk(0, 0, 2, input, state, S), (Decisions{{0, 12}, {1, 11}}));
}

TEST(FinalWalk, DepthZeroWritesNothing)
{
    std::vector<uint32_t> input = {1}, state = {0};
    EXPECT_TRUE(walk(0, 0, 0, input, state, 1).empty());
}

}  // namespace
