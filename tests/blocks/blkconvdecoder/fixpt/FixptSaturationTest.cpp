// A 2-bit state metric with hard decisions on a rate 1/3 code: the ceiling
// is 1 and a candidate (a metric of up to 1 plus a branch metric of up to 3)
// saturates at 3. (Soft decisions are refused where the state metrics cannot
// hold the spread of path metrics; hard decisions are not checked.) Decoding
// must follow the fixed-point rule step for step, checked against a plain
// integer model of it written in SaturatingModel.h, and the saturations must appear in the
// statistics published under "State metrics".
#include <gtest/gtest.h>

#include <random>

#include "FixptDecoderHarness.h"
#include "SaturatingModel.h"

namespace vfx {
namespace {

TEST(FixptDecoder, NarrowStateMetricsSaturateAndFollowTheFixedPointRule) {
    const vrt::TrellisLiterals trellis = vrt::trellisFromHost("3", "[7 7 5]");
    constexpr int kFrame = 60, kSteps = 5, kDepth = 8, kCodedBits = 3, kBits = 1, kWordLength = 2;
    std::mt19937 rng(80);
    std::uniform_int_distribution<int> value(0, 1);
    std::vector<double> received(kFrame * kSteps);
    for (double& v : received) v = value(rng);

    vrt::DecoderSetup setup(trellis, kDepth);
    setup.set(1, kCodedBits).set(5, 2).set(15, kWordLength);
    const DecoderRun run = runAndCollect(setup, {{received, kFrame, ufixType(kBits), {}}}, kSteps);

    SaturatingModel model(trellis.numStates, kCodedBits, kDepth, kBits, kWordLength,
                          parseTable(trellis.outputs, trellis.numStates),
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
    EXPECT_EQ(stateLogs[4].maximum, 3.0);  // the top of two bits
    std::uint32_t saturations = 0;
    for (const auto& r : stateLogs) saturations += r.counters[1];
    EXPECT_EQ(saturations, model.candidateSaturations);  // only the candidate sums overflow
    EXPECT_EQ(stateLogs[0].rangeFlag, 1);
    EXPECT_EQ(stateLogs[0].minimum, 0.0);
    EXPECT_EQ(stateLogs[0].maximum, 1.0);  // accepted candidates stay below the ceiling
    // The branch metrics (at most 3 in 3 bits) never overflow.
    const auto branchLogs = run.logsOf("Branch metrics");
    ASSERT_EQ(branchLogs.size(), 1u);
    EXPECT_EQ(branchLogs[0].counters[1], 0u);
    EXPECT_EQ(branchLogs[0].maximum, 3.0);
}

}  // namespace
}  // namespace vfx
