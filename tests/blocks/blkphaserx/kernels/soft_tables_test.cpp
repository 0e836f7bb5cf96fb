// The soft-decision tables: S0/S1 and MinIdx0/MinIdx1 as the worked examples
// list them, and against a brute-force nearest point for every sector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "full_search_min_idx.h"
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
    std::vector<int> scratch(static_cast<std::size_t>(2 * M));
    buildMinIdxTables(M, k, centres.data(), points.data(), labels.data(), t.s0.data(), t.s1.data(), scratch.data(),
                      t.minIdx0.data(), t.minIdx1.data());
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

// MinIdx0/MinIdx1 of one case, built in angle order and by the full search
// from the same S0/S1 (zero where labels leave a row short, as the block's
// zero-filled buffers).
struct MinIdxBothWays {
    std::vector<int> angle0, angle1, full0, full1;
};

MinIdxBothWays buildMinIdxBothWays(const std::vector<int>& labels, const std::vector<creal_T>& points,
                                   const std::vector<creal_T>& centres) {
    const int M = static_cast<int>(labels.size());
    const int k = bitsPerSymbol(static_cast<unsigned>(M));
    std::vector<int> s0(static_cast<std::size_t>(M / 2 * k), 0), s1 = s0;
    std::vector<int> counters(static_cast<std::size_t>(k), 0);
    buildBitSymbolSet(counters.data(), s0.data(), labels.data(), M, k, 0);
    counters.assign(counters.size(), 0);
    buildBitSymbolSet(counters.data(), s1.data(), labels.data(), M, k, 1);
    MinIdxBothWays t;
    t.angle0.assign(static_cast<std::size_t>(2 * M * k), -1);
    t.angle1 = t.full0 = t.full1 = t.angle0;
    std::vector<int> scratch(static_cast<std::size_t>(2 * M), -7);
    buildMinIdxTables(M, k, centres.data(), points.data(), labels.data(), s0.data(), s1.data(), scratch.data(),
                      t.angle0.data(), t.angle1.data());
    fullsearch::buildMinIdxByFullSearch(M, k, centres.data(), points.data(), labels.data(), s0.data(), s1.data(),
                                        t.full0.data(), t.full1.data());
    return t;
}

// Binary, Gray, a random permutation, or labels drawn with repeats (rows
// left short: the construction that follows the rows as they are).
std::vector<int> pskLabelsOf(int M, int kind, unsigned seed) {
    std::vector<int> labels(static_cast<std::size_t>(M));
    for (int i = 0; i < M; ++i) labels[i] = kind == 1 ? (i ^ (i >> 1)) : i;
    std::mt19937 rng(seed);
    if (kind == 2) std::shuffle(labels.begin(), labels.end(), rng);
    if (kind == 3)
        for (int& label : labels) label = static_cast<int>(rng() % static_cast<unsigned>(M));
    return labels;
}

const char* const kPskLabelKinds[4] = {"binary", "Gray", "random", "repeated"};

// Entries of the full search whose nearest distance two distinct points of
// the row share.
int fullSearchTies(const std::vector<int>& labels, const std::vector<creal_T>& points,
                   const std::vector<creal_T>& centres) {
    const int M = static_cast<int>(labels.size());
    const int k = bitsPerSymbol(static_cast<unsigned>(M));
    int ties = 0;
    for (int s = 0; s < 2 * M; ++s) {
        const int own = ((s + 1) >> 1) % M;
        for (int b = 0; b < k; ++b) {
            const int other = 1 - ((labels[own] >> (k - 1 - b)) & 1);
            double best = std::numeric_limits<double>::max();
            int count = 0;
            for (int i = 0; i < M; ++i) {
                if (((labels[i] >> (k - 1 - b)) & 1) != other) continue;
                const creal_T& c = centres[s];
                const creal_T& q = points[i];
                const double d = (c.re - q.re) * (c.re - q.re) + (c.im - q.im) * (c.im - q.im);
                if (d < best) best = d, count = 1;
                else if (d == best) ++count;
            }
            ties += count > 1 ? 1 : 0;
        }
    }
    return ties;
}

// Every mapping up to M = 1024 (random ones four times up to 256, repeated
// labels up to 256), a random one at 2048; the full search meets no tie at
// the block's own centres.
TEST(PskSoftTables, AngleOrderEqualsTheFullSearch) {
    for (int M = 2; M <= 2048; M *= 2) {
        std::vector<creal_T> points(static_cast<std::size_t>(M)), centres(static_cast<std::size_t>(2 * M));
        fillPskConstellation(points.data(), M, 0.0);
        fillSectorCentres(centres.data(), M);
        for (int kind = M <= 1024 ? 0 : 2; kind < (M <= 256 ? 4 : 3); ++kind) {
            for (unsigned seed = 1; seed <= (kind >= 2 && M <= 256 ? 4u : 1u); ++seed) {
                SCOPED_TRACE("M " + std::to_string(M) + " " + kPskLabelKinds[kind] + " " + std::to_string(seed));
                const std::vector<int> labels = pskLabelsOf(M, kind, seed * 977u + static_cast<unsigned>(M));
                const MinIdxBothWays t = buildMinIdxBothWays(labels, points, centres);
                EXPECT_EQ(t.angle0, t.full0);
                EXPECT_EQ(t.angle1, t.full1);
                if (M <= 256 && kind < 3) {
                    EXPECT_EQ(fullSearchTies(labels, points, centres), 0);
                }
            }
        }
    }
}

// M points (M a multiple of 8) exactly symmetric about both axes and both
// diagonals: the first octant from cos and sin, the rest mirrored and turned.
std::vector<creal_T> pskPointsSymmetricExactly(int M) {
    std::vector<creal_T> p(static_cast<std::size_t>(M));
    for (int i = 0; i < M / 8; ++i) {
        const double a = 2.0 * kPi / M * i;
        p[i] = {std::cos(a), std::sin(a)};
        p[M / 4 - i] = {p[i].im, p[i].re};
    }
    const double h = std::cos(kPi / 4);
    p[M / 8] = {h, h};
    for (int i = M / 4; i < M; ++i) p[i] = {-p[i - M / 4].im, p[i - M / 4].re};
    return p;
}

// The page's sector centres, but the two sectors beside each point on an
// axis or a diagonal (point q M/8) centred at half that point, where the
// points mirrored about that line are exactly equally near.
std::vector<creal_T> centresOnSymmetryLines(int M, const std::vector<creal_T>& points) {
    std::vector<creal_T> centres(static_cast<std::size_t>(2 * M));
    fillSectorCentres(centres.data(), M);
    for (int q = 0; q < M; q += M / 8) {
        const creal_T half = {0.5 * points[q].re, 0.5 * points[q].im};
        centres[2 * q] = half;
        centres[(2 * q + 2 * M - 1) % (2 * M)] = half;
    }
    return centres;
}

// Points and centres where the full search meets ties (hundreds of them):
// every mapping, and labels with repeats, take the same points.
TEST(PskSoftTables, AngleOrderKeepsTheFullSearchOnTies) {
    int ties = 0;
    for (int M = 8; M <= 256; M *= 2) {
        const std::vector<creal_T> points = pskPointsSymmetricExactly(M);
        for (int i = 1; i < M; ++i) {
            ASSERT_EQ(points[M - i].re, points[i].re);
            ASSERT_EQ(points[M - i].im, -points[i].im);
        }
        const std::vector<creal_T> centres = centresOnSymmetryLines(M, points);
        for (int kind = 0; kind < 4; ++kind) {
            for (unsigned seed = 1; seed <= (kind >= 2 ? 3u : 1u); ++seed) {
                SCOPED_TRACE("M " + std::to_string(M) + " " + kPskLabelKinds[kind] + " " + std::to_string(seed));
                const std::vector<int> labels = pskLabelsOf(M, kind, seed * 31u + static_cast<unsigned>(M));
                const MinIdxBothWays t = buildMinIdxBothWays(labels, points, centres);
                EXPECT_EQ(t.angle0, t.full0);
                EXPECT_EQ(t.angle1, t.full1);
                if (kind < 3) ties += fullSearchTies(labels, points, centres);
            }
        }
    }
    EXPECT_GT(ties, 100);
}

// Labels that are not a permutation leave rows short; the zero fill puts
// point 0 after point 1 in row 1 of S1, so on a tie between them the row's
// order, not the index, decides: a centre on the diagonal between points 0
// and 1 takes point 1, as the full search does.
TEST(PskSoftTables, TiesFollowTheRowNotTheIndex) {
    const std::vector<int> labels = {0, 1, 0, 0};
    const std::vector<creal_T> points = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<creal_T> centres(8);
    fillSectorCentres(centres.data(), 4);
    centres[0] = {0.5, 0.5};
    const MinIdxBothWays t = buildMinIdxBothWays(labels, points, centres);
    EXPECT_EQ(t.angle0, t.full0);
    EXPECT_EQ(t.angle1, t.full1);
    EXPECT_EQ(t.angle1[0 * 2 + 1], 1);
}

}  // namespace
