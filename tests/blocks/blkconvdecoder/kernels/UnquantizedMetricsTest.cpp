// The unquantized branch metrics, built level by level from shared partial
// sums, against the plain per-symbol sum (0, then the term of position n - 1,
// n - 2, ... 0, skipping positions the selection excludes), bit for bit, for
// one to eight code bits, every selection kind, double and single, with
// noisy values, signed zeros, infinities and NaN.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "vitdec/BranchMetrics.h"

namespace vittest {
namespace {

template <typename T>
T plainTerm(T x, uint32_t bit)
{
    const T d = bit != 0 ? x + T(1) : x - T(1);
    return static_cast<T>(static_cast<double>(d) * static_cast<double>(d));
}

// kind: 0 none, 1 puncture mask, 2 double erasures, 3 boolean erasures.
template <typename T>
std::vector<T> plainMetrics(const std::vector<T>& rx, int kind, const std::vector<uint8_t>& keep)
{
    const int32_t n = static_cast<int32_t>(rx.size());
    std::vector<T> m(size_t{1} << n);
    for (uint32_t c = 0; c < m.size(); ++c) {
        T sum = T(0);
        for (int32_t i = n - 1; i >= 0; --i) {
            if (kind == 0 || keep[i] != 0) {
                sum = sum + plainTerm(rx[i], (c >> (n - 1 - i)) & 1u);
            }
        }
        m[c] = sum;
    }
    return m;
}

template <typename T>
void compareMetrics(int32_t n, int kind, bool specials, uint32_t seed)
{
    std::mt19937 rng(seed);
    const T pool[] = {T(0), -T(0), T(1), -T(1), std::numeric_limits<T>::infinity(),
                      -std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::quiet_NaN(), T(1e30)};
    std::vector<T> rx(n);
    std::vector<uint8_t> keep(n), mask(n), booleans(n);
    std::vector<double> erasures(n);
    for (int32_t i = 0; i < n; ++i) {
        rx[i] = specials ? pool[rng() % 8] : static_cast<T>(std::normal_distribution<double>(0.0, 1.5)(rng));
        keep[i] = (rng() % 3) != 0 ? 1 : 0;
        mask[i] = keep[i] != 0 ? static_cast<uint8_t>(1 + rng() % 5) : 0;
        erasures[i] = keep[i] != 0 ? 0.0 : 1.0;
        booleans[i] = keep[i] != 0 ? 0 : 1;
    }
    const void* selection[] = {nullptr, mask.data(), erasures.data(), booleans.data()};
    const std::vector<T> expected = plainMetrics(rx, kind, keep);
    std::vector<T> got(expected.size(), T(-7));
    const int column = std::is_same_v<T, double> ? 0 : 1;
    unquantizedBranchMetricTable[2 * kind + column](got.data(), rx.data(), n, selection[kind]);
    ASSERT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(T)), 0)
        << "n " << n << ", selection " << kind << (specials ? ", special values" : "");
}

TEST(UnquantizedBranchMetrics, EqualPlainSumBitForBit)
{
    for (int32_t n = 1; n <= 8; ++n) {
        for (int kind = 0; kind < 4; ++kind) {
            for (uint32_t trial = 0; trial < 20; ++trial) {
                const uint32_t seed = 1000u * static_cast<uint32_t>(n) + 100u * static_cast<uint32_t>(kind) + trial;
                compareMetrics<double>(n, kind, trial % 2 == 1, seed);
                compareMetrics<float>(n, kind, trial % 2 == 1, seed);
            }
        }
    }
}

} // namespace
} // namespace vittest
