/*
 * Checks the double, single and int32 variants of an add-compare-select step on trellises of S
 * states and A input symbols. Entry b * S + s of the next and out tables belongs to input b in
 * state s. A step adds branch metrics to state metrics, keeps the smallest sum below the ceiling
 * for each next state in temp, records its origin in row ptr of the two traceback rings and
 * subtracts the minimum from the metrics. Cases worked out by hand fix ties, ceilings, wrapping
 * and NaN; random trellises are then compared with a plain reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "acs/AddCompareSelect.h"

namespace {

// The three variants behind one call shape.
int32_t acs(int32_t S, const std::vector<double>& bm, std::vector<double>& temp, std::vector<double>& sm,
            std::vector<uint32_t>& tbS, std::vector<uint32_t>& tbI, int32_t ptr, const std::vector<uint32_t>& out,
            const std::vector<uint32_t>& next, int32_t A, double maxValue)
{
    // ptr and maxValue come in by value and go on by address, so the tests can pass literals for
    // them.
    return addCompareSelectDouble(S, bm.data(), temp.data(), sm.data(), tbS.data(), tbI.data(), &ptr, out.data(),
                                  next.data(), A, &maxValue);
}
int32_t acs(int32_t S, const std::vector<float>& bm, std::vector<float>& temp, std::vector<float>& sm,
            std::vector<uint32_t>& tbS, std::vector<uint32_t>& tbI, int32_t ptr, const std::vector<uint32_t>& out,
            const std::vector<uint32_t>& next, int32_t A, float maxValue)
{
    return addCompareSelectSingle(S, bm.data(), temp.data(), sm.data(), tbS.data(), tbI.data(), &ptr, out.data(),
                                  next.data(), A, &maxValue);
}
int32_t acs(int32_t S, const std::vector<int32_t>& bm, std::vector<int32_t>& temp, std::vector<int32_t>& sm,
            std::vector<uint32_t>& tbS, std::vector<uint32_t>& tbI, int32_t ptr, const std::vector<uint32_t>& out,
            const std::vector<uint32_t>& next, int32_t A, int32_t maxValue)
{
    return addCompareSelectInt32(S, bm.data(), temp.data(), sm.data(), tbS.data(), tbI.data(), &ptr, out.data(),
                                 next.data(), A, &maxValue);
}

// The typed tests use small whole numbers, which are exact in all three types, so that results can
// be compared with EXPECT_EQ.
template <typename M>
class AcsTyped : public ::testing::Test {};
using MetricTypes = ::testing::Types<double, float, int32_t>;
TYPED_TEST_SUITE(AcsTyped, MetricTypes);

// Two states, two inputs: both branches of every state lead to the same next state.
TYPED_TEST(AcsTyped, EqualCandidatesKeepTheLowerStateAndTheHigherBestState)
{
    using M = TypeParam;
    const std::vector<uint32_t> next{0, 0, 1, 1};   // input 0 -> 0, input 1 -> 1
    const std::vector<uint32_t> out{0, 1, 0, 1};    // state 0 emits 0, state 1 emits 1
    const std::vector<M> bm{M(2), M(1)};
    std::vector<M> sm{M(1), M(2)};                  // candidates: 1+2=3 and 2+1=3 for both next states
    std::vector<M> temp(2);
    // Three ring rows of two states, filled with 77, so that a write outside row 1 would show.
    std::vector<uint32_t> tbS(6, 77), tbI(6, 77);
    const int32_t best = acs(2, bm, temp, sm, tbS, tbI, 1, out, next, 2, M(100));
    EXPECT_EQ(best, 1);                              // both end at 0: the higher state wins
    EXPECT_EQ(temp, (std::vector<M>{M(3), M(3)}));
    EXPECT_EQ(sm, (std::vector<M>{M(0), M(0)}));
    EXPECT_EQ(tbS, (std::vector<uint32_t>{77, 77, 0, 0, 77, 77})); // row 1 only, from state 0
    // Next state 0 is reached by input 0 and next state 1 by input 1, hence 0 and 1 in the row.
    EXPECT_EQ(tbI, (std::vector<uint32_t>{77, 77, 0, 1, 77, 77}));
}

TYPED_TEST(AcsTyped, UnreachedStateKeepsItsRingEntriesAndGetsCeilingMinusMinimum)
{
    using M = TypeParam;
    const std::vector<uint32_t> next{0, 0, 0, 0};   // nobody reaches state 1
    const std::vector<uint32_t> out{0, 0, 1, 1};
    // State 0 gets the candidates 0 + 5, 1 + 5, 0 + 7 and 1 + 7, of which 5 wins. State 1 gets
    // none, stays at the ceiling of 50 and ends at 50 - 5 = 45.
    const std::vector<M> bm{M(5), M(7)};
    std::vector<M> sm{M(0), M(1)};
    std::vector<M> temp(2);
    std::vector<uint32_t> tbS(2, 9), tbI(2, 9);
    const int32_t best = acs(2, bm, temp, sm, tbS, tbI, 0, out, next, 2, M(50));
    EXPECT_EQ(best, 0);
    EXPECT_EQ(temp, (std::vector<M>{M(5), M(50)}));
    EXPECT_EQ(sm, (std::vector<M>{M(0), M(45)}));
    // The entry of state 1 keeps its 9: a ring entry is written only when a candidate is accepted.
    EXPECT_EQ(tbS, (std::vector<uint32_t>{0, 9}));
    EXPECT_EQ(tbI, (std::vector<uint32_t>{0, 9}));
}

TYPED_TEST(AcsTyped, NoStatesOrNoInputs)
{
    using M = TypeParam;
    std::vector<M> sm{M(3), M(4), M(5)}, temp{M(1), M(1), M(1)};
    std::vector<uint32_t> tbS(3, 4), tbI(3, 4);
    const std::vector<uint32_t> none;
    // With no states the step must leave metrics and temporaries alone and return 0; the
    // transition tables are empty as well.
    EXPECT_EQ(acs(0, std::vector<M>{M(1)}, temp, sm, tbS, tbI, 0, none, none, 2, M(9)), 0);
    EXPECT_EQ(sm, (std::vector<M>{M(3), M(4), M(5)}));
    EXPECT_EQ(temp, (std::vector<M>{M(1), M(1), M(1)}));
    // No input symbols: every temporary metric stays at the ceiling, every metric becomes 0.
    EXPECT_EQ(acs(3, std::vector<M>{M(1)}, temp, sm, tbS, tbI, 0, none, none, 0, M(9)), 2);
    // The minimum is then the ceiling itself, 9 - 9 = 0, and with all three states equal the
    // highest one, 2, is returned.
    EXPECT_EQ(temp, (std::vector<M>{M(9), M(9), M(9)}));
    EXPECT_EQ(sm, (std::vector<M>{M(0), M(0), M(0)}));
    EXPECT_EQ(tbS, (std::vector<uint32_t>(3, 4)));
}

TEST(AddCompareSelectInt32, CandidateAtTheCeilingIsDiscarded)
{
    const std::vector<uint32_t> next{0, 0};
    const std::vector<uint32_t> out{0, 1};
    // With one state at metric 0, the candidates equal the branch metrics, which puts them exactly
    // at and just under the ceiling of 32767.
    std::vector<int32_t> sm{0};
    std::vector<int32_t> temp(1);
    std::vector<uint32_t> tbS{5}, tbI{5};
    // 32767 is discarded, 32766 accepted.
    EXPECT_EQ(acs(1, std::vector<int32_t>{32767, 32766}, temp, sm, tbS, tbI, 0, out, next, 2, 32767), 0);
    EXPECT_EQ(temp, (std::vector<int32_t>{32766}));
    EXPECT_EQ(sm, (std::vector<int32_t>{0}));
    EXPECT_EQ(tbS[0], 0u);
    EXPECT_EQ(tbI[0], 1u);
    // Nothing below the ceiling: the ring keeps its entries.
    tbS[0] = tbI[0] = 5;
    EXPECT_EQ(acs(1, std::vector<int32_t>{32767, 40000}, temp, sm, tbS, tbI, 0, out, next, 2, 32767), 0);
    // sm is 0 again after the first call, so the candidates are 32767 and 40000. Neither is
    // strictly below the ceiling, and the metric becomes 32767 - 32767 = 0.
    EXPECT_EQ(temp, (std::vector<int32_t>{32767}));
    EXPECT_EQ(sm, (std::vector<int32_t>{0}));
    EXPECT_EQ(tbS[0], 5u);
    EXPECT_EQ(tbI[0], 5u);
}

TEST(AddCompareSelectInt32, SumsWrapModulo2To32)
{
    const std::vector<uint32_t> next{0};
    const std::vector<uint32_t> out{0};
    const std::vector<int32_t> bm{std::numeric_limits<int32_t>::max()};
    std::vector<int32_t> sm{1};
    std::vector<int32_t> temp(1);
    std::vector<uint32_t> tbS{3}, tbI{3};
    // 1 + INT32_MAX wraps to INT32_MIN, which is below the ceiling and accepted.
    EXPECT_EQ(acs(1, bm, temp, sm, tbS, tbI, 0, out, next, 1, 0), 0);
    EXPECT_EQ(temp[0], std::numeric_limits<int32_t>::min());
    // The wrapped sum is also the minimum, and INT32_MIN - INT32_MIN = 0.
    EXPECT_EQ(sm[0], 0);
    EXPECT_EQ(tbS[0], 0u);
}

TEST(AddCompareSelectDouble, NaNCandidateIsNeverAccepted)
{
    const std::vector<uint32_t> next{0, 0};
    const std::vector<uint32_t> out{0, 1};
    // Input 0 gives 1 + NaN, and a comparison with NaN is false, so input 1 wins with 1 + 4 = 5. A
    // test written as "not greater or equal" would let the NaN in.
    const std::vector<double> bm{std::nan(""), 4.0};
    std::vector<double> sm{1.0};
    std::vector<double> temp(1);
    std::vector<uint32_t> tbS{8}, tbI{8};
    EXPECT_EQ(acs(1, bm, temp, sm, tbS, tbI, 0, out, next, 2, 1e300), 0);
    EXPECT_EQ(temp[0], 5.0);
    EXPECT_EQ(tbI[0], 1u);
}

// Random trellises against a reference that, for every next state, takes the
// first candidate in (state, input) order that is strictly below all the
// earlier ones and below the ceiling.
TYPED_TEST(AcsTyped, RandomTrellisesAgreeWithFirstMinimumRule)
{
    using M = TypeParam;
    // A fixed seed repeats the same trellises on every run, so a trial number in a failure message
    // can be found again.
    std::mt19937 rng(11);
    for (int trial = 0; trial < 300; ++trial) {
        const int32_t S = 1 + static_cast<int32_t>(rng() % 9);
        const int32_t A = 1 + static_cast<int32_t>(rng() % 4);
        const int32_t symbols = 1 + static_cast<int32_t>(rng() % 8);
        // The rings have D + 1 rows, one to three, and ptr may be any of them.
        const int32_t D = static_cast<int32_t>(rng() % 3);
        const int32_t ptr = static_cast<int32_t>(rng() % (D + 1));
        std::vector<uint32_t> next(S * A), out(S * A);
        // Drawn freely, so some states may be reached by several branches and others by none.
        for (auto& v : next) v = rng() % S;
        for (auto& v : out) v = rng() % symbols;
        std::vector<M> bm(symbols), sm(S), temp(S);
        for (auto& v : bm) v = M(rng() % 6); // small values make ties common
        for (auto& v : sm) v = M(rng() % 6);
        // Ceilings run from 4 to 11 and sums from 0 to 10, so trials with discarded candidates
        // occur beside trials without.
        const M ceiling = M(4 + rng() % 8);
        std::vector<uint32_t> tbS((D + 1) * S), tbI((D + 1) * S);
        // Random contents reveal an entry that is written although it should have been kept.
        for (auto& v : tbS) v = rng() % 1000;
        for (auto& v : tbI) v = rng() % 1000;

        // Expected results are worked out before the call, because the step overwrites sm and the
        // rings in place.
        std::vector<M> expTemp(S, ceiling);
        std::vector<uint32_t> expS = tbS, expI = tbI;
        for (int32_t t = 0; t < S; ++t) {
            for (int32_t s = 0; s < S; ++s) {
                for (int32_t b = 0; b < A; ++b) {
                    const int32_t i = b * S + s;
                    if (static_cast<int32_t>(next[i]) != t) continue;
                    const M c = sm[s] + bm[out[i]];
                    // Strictly below, so that of equal candidates the first stays: sums of 3 from
                    // states 0 and 1 leave state 0 in the ring.
                    if (c < expTemp[t]) {
                        expTemp[t] = c;
                        expS[ptr * S + t] = s;
                        expI[ptr * S + t] = b;
                    }
                }
            }
        }
        M minimum = ceiling;
        for (M v : expTemp) minimum = v < minimum ? v : minimum;
        std::vector<M> expSm(S);
        int32_t expBest = 0;
        for (int32_t s = 0; s < S; ++s) {
            expSm[s] = expTemp[s] - minimum;
            // Later states overwrite earlier ones, so among equal metrics the highest state is
            // expected, the opposite of the rule for candidates.
            if (expTemp[s] == minimum) expBest = s;
        }

        const int32_t best = acs(S, bm, temp, sm, tbS, tbI, ptr, out, next, A, ceiling);
        ASSERT_EQ(best, expBest) << "trial " << trial;
        ASSERT_EQ(temp, expTemp);
        ASSERT_EQ(sm, expSm);
        ASSERT_EQ(tbS, expS);
        ASSERT_EQ(tbI, expI);
    }
}

} // namespace
