// Kasami correlation bounds for x^6 + x + 1: the small set (8 sequences)
// takes off-peak values in {-1, -1 +- 2^(n/2)} = {-9, -1, 7}; the large set
// (520 sequences, all distinct) in {-1, -1 +- 2^(n/2), -1 +- 2^(n/2+1)}.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "KsSettings.h"

namespace {

constexpr int N = 63;

int correlation(const std::vector<int>& a, const std::vector<int>& b, int lag) {
    int c = 0;
    for (int i = 0; i < N; ++i) c += a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>((i + lag) % N)] ? 1 : -1;
    return c;
}

void expectCorrelationsIn(const std::vector<int>& a, const std::vector<int>& b, bool same, const std::set<int>& allowed) {
    for (int lag = same ? 1 : 0; lag < N; ++lag) {
        ASSERT_TRUE(allowed.count(correlation(a, b, lag))) << "lag " << lag << ": " << correlation(a, b, lag);
    }
}

TEST(KasamiTheory, SmallSetCorrelations) {
    std::vector<std::vector<int>> set;
    set.push_back(ksSequence(KsSettings{}.index(-2, -1), N));
    for (int m = 0; m <= 6; ++m) set.push_back(ksSequence(KsSettings{}.index(-2, m), N));
    const std::set<int> allowed = {-9, -1, 7};
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (std::size_t j = i; j < set.size(); ++j) {
            SCOPED_TRACE("pair " + std::to_string(i) + ", " + std::to_string(j));
            expectCorrelationsIn(set[i], set[j], i == j, allowed);
        }
    }
}

// The 520 sequences u + v(. + k) + w(. + m) are composed here from the
// block's own u, v and w; a sample of pairs run through the block agrees
// with the composition (every kind of pair is checked against the closed
// form in ClosedFormTest).
TEST(KasamiTheory, LargeSetDistinctWithBoundedCorrelations) {
    const std::vector<int> u = ksSequence(KsSettings{}.index(-2, -1), N);
    const std::vector<int> v = ksSequence(KsSettings{}.index(-1, -1), N);
    const std::vector<int> uw = ksSequence(KsSettings{}.index(-2, 0), N);
    auto member = [&](int k, int m) {
        std::vector<int> s(N);
        for (int t = 0; t < N; ++t) {
            const std::size_t i = static_cast<std::size_t>(t);
            const int first = k == -2 ? u[i] : (k == -1 ? v[i] : u[i] ^ v[static_cast<std::size_t>((t + k) % N)]);
            s[i] = first;
            if (m >= 0) {
                const std::size_t j = static_cast<std::size_t>((t + m) % N);
                s[i] ^= u[j] ^ uw[j];  // w(t + m)
            }
        }
        return s;
    };
    std::vector<std::vector<int>> set;
    for (int k = -2; k <= 62; ++k) {
        for (int m = -1; m <= 6; ++m) set.push_back(member(k, m));
    }
    ASSERT_EQ(set.size(), 520u);
    EXPECT_EQ(std::set<std::vector<int>>(set.begin(), set.end()).size(), 520u);
    std::mt19937 rng(20261214);
    for (int trial = 0; trial < 12; ++trial) {
        const int k = static_cast<int>(rng() % 65) - 2, m = static_cast<int>(rng() % 8) - 1;
        EXPECT_EQ(ksSequence(KsSettings{}.index(k, m), N), member(k, m)) << "[" << k << " " << m << "]";
    }
    const std::set<int> allowed = {-17, -9, -1, 7, 15};
    for (int trial = 0; trial < 300; ++trial) {
        const std::size_t i = rng() % set.size(), j = rng() % set.size();
        SCOPED_TRACE("pair " + std::to_string(i) + ", " + std::to_string(j));
        expectCorrelationsIn(set[i], set[j], i == j, allowed);
    }
}

}  // namespace
