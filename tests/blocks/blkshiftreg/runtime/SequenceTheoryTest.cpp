// The block's sequence against the worked example and against m-sequence
// theory: for a primitive polynomial of degree L the period is exactly
// 2^L - 1, a period holds 2^(L-1) ones, runs of length k (k < L - 1) number
// 2^(L-k-2) of each value, and the periodic autocorrelation is N at lag 0
// and -1 at every other lag.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PnSettings.h"
#include "PrimitivePolynomials.h"

namespace {

std::vector<int> blockSequence(const PnSettings& s, int length) {
    constexpr int kFrame = 1024;
    PnSettings framed = s;
    framed.frames(kFrame);
    auto model = pnModel(framed);
    const std::vector<double> out = runOutputs(*model, (length + kFrame - 1) / kFrame);
    return {out.begin(), out.begin() + length};
}

TEST(PnSequence, WorkedExample) {
    auto model = pnModel(PnSettings{});
    EXPECT_EQ(asBits(runOutputs(*model, 14)), (std::vector<int>{1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1}));
    EXPECT_EQ(model->block("pn").dworkValues(0), (std::vector<double>{0, 0, 1}));

    auto other = pnModel(PnSettings{}.mask({1, 0, 0}));
    EXPECT_EQ(asBits(runOutputs(*other, 7)), (std::vector<int>{0, 1, 0, 1, 1, 1, 0}));
}

TEST(PnSequence, DegenerateRegisters) {
    auto zeros = pnModel(PnSettings{}.initialStates({0, 0, 0}));
    EXPECT_EQ(asBits(runOutputs(*zeros, 5)), (std::vector<int>(5, 0)));
    auto noMask = pnModel(PnSettings{}.mask({0, 0, 0}));
    EXPECT_EQ(asBits(runOutputs(*noMask, 5)), (std::vector<int>(5, 0)));
    // One cell: replaced by p[1] r[0] each step, output r[0] (the mask of
    // shift 0; a one-element mask is a shift).
    auto single = pnModel(PnSettings{}.polynomial({1, 1}).initialStates({1}).shift(0));
    EXPECT_EQ(asBits(runOutputs(*single, 4)), (std::vector<int>(4, 1)));
    auto dying = pnModel(PnSettings{}.polynomial({1, 0}).initialStates({1}).shift(0));
    EXPECT_EQ(asBits(runOutputs(*dying, 3)), (std::vector<int>{1, 0, 0}));
}

int periodOf(const std::vector<int>& s, int maxPeriod) {
    for (int p = 1; p <= maxPeriod; ++p) {
        bool repeats = true;
        for (std::size_t i = 0; i + static_cast<std::size_t>(p) < s.size() && repeats; ++i) {
            repeats = s[i] == s[i + static_cast<std::size_t>(p)];
        }
        if (repeats) return p;
    }
    return -1;
}

// Run lengths of one period read cyclically, starting after a change.
std::vector<std::vector<int>> runCounts(const std::vector<int>& period, int maxLength) {
    const std::size_t n = period.size();
    std::size_t start = 0;
    while (period[start] == period[(start + n - 1) % n]) ++start;
    std::vector<std::vector<int>> counts(2, std::vector<int>(static_cast<std::size_t>(maxLength) + 1, 0));
    std::size_t i = 0;
    while (i < n) {
        const int value = period[(start + i) % n];
        std::size_t length = 0;
        while (i < n && period[(start + i) % n] == value) {
            ++length;
            ++i;
        }
        ++counts[static_cast<std::size_t>(value)][length];
    }
    return counts;
}

TEST(PnSequence, MaximalLengthProperties) {
    for (const PrimitivePolynomial& poly : primitivePolynomials()) {
        const int L = poly.degree;
        SCOPED_TRACE("degree " + std::to_string(L));
        const int N = (1 << L) - 1;
        std::vector<int> initial(static_cast<std::size_t>(L), 0);
        initial.back() = 1;
        const std::vector<int> s = blockSequence(PnSettings{}.polynomial(poly.dialogVector()).initialStates(initial)
                                                     .mask(initial), 2 * N);
        EXPECT_EQ(periodOf(s, N), N);
        const std::vector<int> period(s.begin(), s.begin() + N);
        int ones = 0;
        for (int b : period) ones += b;
        EXPECT_EQ(ones, 1 << (L - 1));

        const std::vector<std::vector<int>> runs = runCounts(period, L);
        for (int k = 1; k <= L - 2; ++k) {
            EXPECT_EQ(runs[0][static_cast<std::size_t>(k)], 1 << (L - k - 2)) << "zero runs of " << k;
            EXPECT_EQ(runs[1][static_cast<std::size_t>(k)], 1 << (L - k - 2)) << "one runs of " << k;
        }
        EXPECT_EQ(runs[0][static_cast<std::size_t>(L - 1)], 1);
        EXPECT_EQ(runs[1][static_cast<std::size_t>(L - 1)], 0);
        EXPECT_EQ(runs[1][static_cast<std::size_t>(L)], 1);
        EXPECT_EQ(runs[0][static_cast<std::size_t>(L)], 0);

        if (L > 10) continue;
        for (int lag = 0; lag < N; ++lag) {
            int c = 0;
            for (int i = 0; i < N; ++i) c += period[static_cast<std::size_t>(i)] == period[static_cast<std::size_t>((i + lag) % N)] ? 1 : -1;
            ASSERT_EQ(c, lag == 0 ? N : -1) << "lag " << lag;
        }
    }
}

}  // namespace
