// TBDecode: the hand-worked cases of the traceback step, and a model that
// keeps the whole history of survivor stages instead of a circular window.
#include "lnkrt/traceback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Tables whose entry of stage s and state j records input 10 * s + j and
// predecessor state j, so the walk stays in one state and the result names
// the stage it ended at.
struct StageTables {
    StageTables(int32_t tbLen, uint32_t S) : input((tbLen + 1) * S), state((tbLen + 1) * S)
    {
        for (int32_t s = 0; s <= tbLen; ++s)
            for (uint32_t j = 0; j < S; ++j) {
                input[s * S + j] = static_cast<uint32_t>(10 * s) + j;
                state[s * S + j] = j;
            }
    }
    std::vector<uint32_t> input, state;
};

TEST(TBDecode, DepthZeroReadsTheOneStageAndKeepsThePointer)
{
    StageTables t(0, 4);
    int32_t tbPtr = 0;
    EXPECT_EQ(TBDecode(&tbPtr, 3, 0, t.input.data(), t.state.data(), 4), 3);
    EXPECT_EQ(tbPtr, 0);
}

TEST(TBDecode, DepthThreeFromStageOneEndsAtStageTwo)
{
    // predecessor states chain 1 -> 2 -> 0 -> 1 through stages 1, 0, 3, 2
    const uint32_t S = 3;
    std::vector<uint32_t> input(4 * S, 99), state(4 * S, 0);
    auto at = [&](int s, int j) { return static_cast<size_t>(s * S + j); };
    state[at(1, 1)] = 2;
    state[at(0, 2)] = 0;
    state[at(3, 0)] = 1;
    input[at(2, 1)] = 7;  // the oldest stage, reached in state 1
    int32_t tbPtr = 1;
    EXPECT_EQ(TBDecode(&tbPtr, 1, 3, input.data(), state.data(), S), 7);
    EXPECT_EQ(tbPtr, 2);

    StageTables t(3, 2);
    tbPtr = 1;
    EXPECT_EQ(TBDecode(&tbPtr, 1, 3, t.input.data(), t.state.data(), 2), 21);  // stage 2, state 1
}

TEST(TBDecode, PointerAtTheDepthWrapsToZero)
{
    StageTables t(5, 2);
    int32_t tbPtr = 5;
    EXPECT_EQ(TBDecode(&tbPtr, 0, 5, t.input.data(), t.state.data(), 2), 0);  // oldest stage is 0
    EXPECT_EQ(tbPtr, 0);
}

TEST(TBDecode, ZeroTablesGiveZeroFromAnyState)
{
    std::vector<uint32_t> zeros(6 * 8, 0);
    for (uint32_t st = 0; st < 8; ++st) {
        int32_t tbPtr = static_cast<int32_t>(st % 6);
        EXPECT_EQ(TBDecode(&tbPtr, st, 5, zeros.data(), zeros.data(), 8), 0);
    }
}

// Random add-compare-select-like steps write stage tbPtr of the circular
// tables and stage n of a full history; TBDecode from a random state must equal
// a walk of tbLen + 1 stages back through the history, where stages before the
// first write are zero tables.
TEST(TBDecode, EqualsAWalkThroughTheFullHistory)
{
    std::mt19937 rng(46);
    for (uint32_t S : {1u, 2u, 5u, 16u})
        for (int32_t tbLen : {0, 1, 3, 12}) {
            const size_t stages = static_cast<size_t>(tbLen) + 1;
            std::vector<uint32_t> input(stages * S, 0), state(stages * S, 0);
            std::vector<std::vector<uint32_t>> histInput, histState;
            int32_t tbPtr = 0;
            for (int n = 0; n < 60; ++n) {
                std::vector<uint32_t> in(S), st(S);
                for (uint32_t j = 0; j < S; ++j) {
                    in[j] = rng() % 8;
                    st[j] = rng() % S;
                    input[static_cast<size_t>(tbPtr) * S + j] = in[j];
                    state[static_cast<size_t>(tbPtr) * S + j] = st[j];
                }
                histInput.push_back(in);
                histState.push_back(st);

                const uint32_t start = rng() % S;
                uint32_t cur = start, want = 0;
                for (int back = 0; back <= tbLen; ++back) {
                    const int h = n - back;
                    want = h >= 0 ? histInput[h][cur] : 0;
                    cur = h >= 0 ? histState[h][cur] : 0;
                }
                const int32_t before = tbPtr;
                ASSERT_EQ(TBDecode(&tbPtr, start, tbLen, input.data(), state.data(), S), static_cast<int32_t>(want))
                    << "S " << S << " tbLen " << tbLen << " step " << n;
                ASSERT_EQ(tbPtr, (before + 1) % (tbLen + 1));
            }
        }
}

#ifndef NDEBUG
TEST(TBDecodeDeathTest, PreconditionsAreAsserted)
{
    StageTables t(3, 2);
    int32_t tbPtr = 4;
    EXPECT_DEATH(TBDecode(&tbPtr, 0, 3, t.input.data(), t.state.data(), 2), "");
    tbPtr = 0;
    EXPECT_DEATH(TBDecode(&tbPtr, 2, 3, t.input.data(), t.state.data(), 2), "");
}
#endif

}  // namespace
