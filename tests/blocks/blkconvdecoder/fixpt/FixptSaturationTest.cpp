// A 4-bit state metric with 3-bit soft decisions: the ceiling is 7 and a
// candidate (a metric of up to 7 plus a branch metric of up to 14) saturates
// at 15. Decoding must follow the fixed-point rule step for step, checked
// against a plain integer model of it written here, and the saturations must
// appear in the statistics published under "State metrics".
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "FixptDecoderHarness.h"

namespace vfx {
namespace {

// Column-major S x 2^k table of a dialog literal "[a b; c d; ...]".
std::vector<std::uint32_t> parseTable(std::string literal, int states) {
    std::replace(literal.begin(), literal.end(), '[', ' ');
    std::replace(literal.begin(), literal.end(), ']', ' ');
    std::replace(literal.begin(), literal.end(), ';', ' ');
    std::istringstream in(literal);
    std::vector<std::uint32_t> rowMajor;
    for (double v; in >> v;) rowMajor.push_back(static_cast<std::uint32_t>(v));
    const std::size_t cols = rowMajor.size() / static_cast<std::size_t>(states);
    std::vector<std::uint32_t> table(rowMajor.size());
    for (std::size_t s = 0; s < static_cast<std::size_t>(states); ++s) {
        for (std::size_t u = 0; u < cols; ++u) table[u * states + s] = rowMajor[s * cols + u];
    }
    return table;
}

// The fixed-point decoder's rule for k = 1, continuous mode, unsigned
// metrics: every sum saturates at the top of its word.
struct SaturatingModel {
    int states, n, depth, bits, smWordLength;
    std::vector<std::uint32_t> outputs, next;
    std::vector<std::int64_t> metric;
    std::vector<std::uint32_t> tbState, tbInput;
    int slot = 0;
    std::uint32_t candidateSaturations = 0;

    SaturatingModel(int s, int n_, int d, int b, int sm, std::vector<std::uint32_t> out, std::vector<std::uint32_t> nx)
        : states(s), n(n_), depth(d), bits(b), smWordLength(sm), outputs(std::move(out)), next(std::move(nx)),
          metric(static_cast<std::size_t>(s), (std::int64_t{1} << (sm - 1)) - 1),
          tbState(static_cast<std::size_t>((d + 1) * s), 0), tbInput(tbState.size(), 0) {
        metric[0] = 0;
    }

    std::vector<double> decode(const std::vector<double>& rx) {
        const std::int64_t smTop = (std::int64_t{1} << smWordLength) - 1;
        const std::int64_t bmTop = (std::int64_t{1} << (bits + n - 1)) - 1;
        const std::int64_t ceiling = (std::int64_t{1} << (smWordLength - 1)) - 1;
        const std::int64_t top = (std::int64_t{1} << bits) - 1;
        std::vector<double> decoded;
        for (std::size_t t = 0; t * n < rx.size(); ++t) {
            std::vector<std::int64_t> bm(std::size_t{1} << n);
            for (std::size_t c = 0; c < bm.size(); ++c) {
                for (int j = 0; j < n; ++j) {
                    const auto v = static_cast<std::int64_t>(rx[t * n + static_cast<std::size_t>(n - 1 - j)]);
                    bm[c] = std::min(bmTop, bm[c] + (((c >> j) & 1u) ? top - v : v));
                }
            }
            std::vector<std::int64_t> temp(static_cast<std::size_t>(states), ceiling);
            std::int64_t minimum = ceiling;
            for (int s = 0; s < states; ++s) {
                for (int u = 0; u < 2; ++u) {
                    const std::size_t i = static_cast<std::size_t>(u * states + s);
                    const std::int64_t sum = metric[static_cast<std::size_t>(s)] + bm[outputs[i]];
                    if (sum > smTop) ++candidateSaturations;
                    const std::int64_t cand = std::min(sum, smTop);
                    if (cand < temp[next[i]]) {
                        temp[next[i]] = cand;
                        minimum = std::min(minimum, cand);
                        tbState[static_cast<std::size_t>(slot * states) + next[i]] = static_cast<std::uint32_t>(s);
                        tbInput[static_cast<std::size_t>(slot * states) + next[i]] = static_cast<std::uint32_t>(u);
                    }
                }
            }
            int best = 0;
            for (int s = 0; s < states; ++s) {
                metric[static_cast<std::size_t>(s)] = temp[static_cast<std::size_t>(s)] - minimum;
                if (metric[static_cast<std::size_t>(s)] == 0) best = s;
            }
            std::uint32_t state = static_cast<std::uint32_t>(best), symbol = 0;
            for (int p = slot, r = 0; r <= depth; ++r) {
                symbol = tbInput[static_cast<std::size_t>(p * states) + state];
                state = tbState[static_cast<std::size_t>(p * states) + state];
                p = p == 0 ? depth : p - 1;
            }
            decoded.push_back(symbol);
            slot = slot < depth ? slot + 1 : 0;
        }
        return decoded;
    }
};

TEST(FixptDecoder, NarrowStateMetricsSaturateAndFollowTheFixedPointRule) {
    const vrt::TrellisLiterals trellis = vrt::trellisFromHost("5", "[23 35]");
    constexpr int kFrame = 60, kSteps = 5, kDepth = 8;
    std::mt19937 rng(80);
    std::uniform_int_distribution<int> value(0, 7);
    std::vector<double> received(kFrame * kSteps);
    for (double& v : received) v = value(rng);

    vrt::DecoderSetup setup(trellis, kDepth);
    setup.set(5, 3).set(6, 3).set(15, 4);
    const DecoderRun run = runAndCollect(setup, {{received, kFrame, ufixType(3), {}}}, kSteps);

    SaturatingModel model(trellis.numStates, 2, kDepth, 3, 4, parseTable(trellis.outputs, trellis.numStates),
                          parseTable(trellis.nextStates, trellis.numStates));
    const std::vector<double> expected = model.decode(received);
    EXPECT_EQ(run.output, expected);
    std::vector<double> metrics(model.metric.begin(), model.metric.end());
    EXPECT_EQ(run.stateMetric, metrics);
    ASSERT_GT(model.candidateSaturations, 0u);

    // Published in deletion order: tempMetric (the merge target, which also
    // holds stateMetric's statistics), stateMetric, minMetric, curMetric,
    // candidate, renormMetric.
    const auto stateLogs = run.logsOf("State metrics");
    ASSERT_EQ(stateLogs.size(), 6u);
    EXPECT_EQ(stateLogs[4].counters[1], model.candidateSaturations);
    EXPECT_EQ(stateLogs[4].rangeFlag, 1);
    EXPECT_EQ(stateLogs[4].maximum, 15.0);
    std::uint32_t saturations = 0;
    for (const auto& r : stateLogs) saturations += r.counters[1];
    EXPECT_EQ(saturations, model.candidateSaturations);  // only the candidate sums overflow
    EXPECT_EQ(stateLogs[0].rangeFlag, 1);
    EXPECT_EQ(stateLogs[0].minimum, 0.0);
    EXPECT_EQ(stateLogs[0].maximum, 7.0);  // accepted candidates stay below the ceiling
    // The branch metrics (at most 14 in 4 bits) never overflow.
    const auto branchLogs = run.logsOf("Branch metrics");
    ASSERT_EQ(branchLogs.size(), 1u);
    EXPECT_EQ(branchLogs[0].counters[1], 0u);
    EXPECT_EQ(branchLogs[0].maximum, 14.0);
}

}  // namespace
}  // namespace vfx
