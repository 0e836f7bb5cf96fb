// The soft-decision tables: S0/S1 and MinIdx0/MinIdx1 as the worked examples
// list them, and against a brute-force nearest point for every sector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "kernels/psk_soft_tables.h"
#include "modulation/bit_symbol_sets.h"
#include "modulation/symbol_math.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Tables {
    std::vector<int> s0, s1, minIdx0, minIdx1;
};

Tables build(const std::vector<int>& labels) {
    const int M = static_cast<int>(labels.size());
    const int k = bitsPerSymbol(static_cast<unsigned>(M));
    Tables t;
    t.s0.assign(static_cast<std::size_t>(M * k / 2), -1);
    t.s1 = t.s0;
    std::vector<int> counters(static_cast<std::size_t>(k), 0);
    buildBitSymbolSet(counters.data(), t.s0.data(), labels.data(), M, k, 0);
    counters.assign(counters.size(), 0);
    buildBitSymbolSet(counters.data(), t.s1.data(), labels.data(), M, k, 1);
    std::vector<creal_T> points(static_cast<std::size_t>(M)), centres(static_cast<std::size_t>(2 * M));
    fillPskConstellation(points.data(), M, 0.0);
    fillSectorCentres(centres.data(), M);
    t.minIdx0.assign(static_cast<std::size_t>(2 * M * k), -1);
    t.minIdx1 = t.minIdx0;
    buildMinIdxTables(M, k, centres.data(), points.data(), labels.data(), t.s0.data(), t.s1.data(), t.minIdx0.data(),
                      t.minIdx1.data());
    return t;
}

TEST(PskSoftTables, WorkedExamples) {
    const Tables bpsk = build({0, 1});
    EXPECT_EQ(bpsk.s0, (std::vector<int>{0}));
    EXPECT_EQ(bpsk.s1, (std::vector<int>{1}));
    EXPECT_EQ(bpsk.minIdx0, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(bpsk.minIdx1, (std::vector<int>{1, 1, 1, 1}));

    const Tables gray = build({0, 1, 3, 2});
    EXPECT_EQ(gray.s0, (std::vector<int>{0, 1, 0, 3}));
    EXPECT_EQ(gray.s1, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(gray.minIdx0, (std::vector<int>{0, 0, 1, 0, 1, 0, 1, 3, 1, 3, 0, 3, 0, 3, 0, 0}));
    EXPECT_EQ(gray.minIdx1, (std::vector<int>{3, 1, 2, 1, 2, 1, 2, 2, 2, 2, 3, 2, 3, 2, 3, 1}));

    const Tables binary = build({0, 1, 2, 3});
    EXPECT_EQ(binary.s0, (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(binary.s1, (std::vector<int>{2, 3, 1, 3}));
}

// For every sector centre, the nearest point whose bit b is 0 (resp. 1),
// the lowest index on ties.
int bruteForceNearest(int M, const std::vector<int>& labels, int sector, int b, int bitValue) {
    const int k = bitsPerSymbol(static_cast<unsigned>(M));
    const double a = (2 * sector + 1) * kPi / (2 * M);
    double best = std::numeric_limits<double>::infinity();
    int nearest = -1;
    for (int i = 0; i < M; ++i) {
        if (((labels[i] >> (k - 1 - b)) & 1) != bitValue) continue;
        const double p = 2 * kPi * i / M;
        const double d = std::hypot(std::cos(p) - std::cos(a), std::sin(p) - std::sin(a));
        if (d < best - 1e-12) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

TEST(PskSoftTables, SectorTablesAreTheNearestPoints) {
    std::mt19937 rng(5);
    for (int M = 2; M <= 64; M *= 2) {
        const int k = bitsPerSymbol(static_cast<unsigned>(M));
        std::vector<int> binary(static_cast<std::size_t>(M)), gray(binary.size());
        for (int i = 0; i < M; ++i) {
            binary[i] = i;
            gray[i] = i ^ (i >> 1);
        }
        std::vector<int> random = binary;
        std::shuffle(random.begin(), random.end(), rng);
        for (const auto* labels : {&binary, &gray, &random}) {
            const Tables t = build(*labels);
            for (int s = 0; s < 2 * M; ++s) {
                for (int b = 0; b < k; ++b) {
                    SCOPED_TRACE("M " + std::to_string(M) + " sector " + std::to_string(s) + " bit " + std::to_string(b));
                    EXPECT_EQ(t.minIdx0[s * k + b], bruteForceNearest(M, *labels, s, b, 0));
                    EXPECT_EQ(t.minIdx1[s * k + b], bruteForceNearest(M, *labels, s, b, 1));
                }
            }
        }
    }
}

// Labels that are not a permutation (a run whose checks were skipped): no
// row takes more than M/2 entries, nothing is written past the table.
TEST(PskSoftTables, RowsNeverOverflowForRepeatedLabels) {
    const std::vector<int> labels = {0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<int> table(3 * 4 + 4, -1);  // guard zone after the 3 rows of 4
    std::vector<int> counters(3, 0);
    buildBitSymbolSet(counters.data(), table.data(), labels.data(), 8, 3, 0);
    EXPECT_EQ(std::vector<int>(table.begin(), table.begin() + 12), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(std::vector<int>(table.begin() + 12, table.end()), (std::vector<int>(4, -1)));
    counters.assign(3, 0);
    std::fill(table.begin(), table.end(), -1);
    buildBitSymbolSet(counters.data(), table.data(), labels.data(), 8, 3, 1);
    EXPECT_EQ(table, (std::vector<int>(16, -1)));  // no point has a bit 1
}

}  // namespace
