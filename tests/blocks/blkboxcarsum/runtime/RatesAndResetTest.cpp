// Rates of one-sample input with one output per period (the output runs N
// times slower, in single-tasking and multitasking schedules), and a reset
// in mid-run that brings back counters, offsets and sums.
#include <gtest/gtest.h>

#include <vector>

#include "boxcar_setup.h"
#include "reference_sums.h"

namespace {

using boxcar_test::BoxcarSetup;

TEST(BoxcarRates, OneOutputPerPeriodRunsNTimesSlowerAndShowsTheLastIntegral) {
    for (const int solverMode : {1, 2}) {
        SCOPED_TRACE(solverMode == 1 ? "single-tasking" : "multitasking");
        BoxcarSetup s;
        s.N = 4;
        s.offset = "3";
        s.period = 0.5;
        const std::vector<double> in = boxcar_test::randomSamples(s, 40, 11);
        auto model = boxcar_test::boxcarModel(s, in);
        model->settings().solverMode = solverMode;
        model->initialize();
        EXPECT_EQ(model->block("box").output(0).period, 2.0);
        EXPECT_EQ(model->block("box").input(0).period, 0.5);
        model->run(40);
        // Hit k shows the sum of the latest period completed by input k * N.
        const std::vector<double> sums = boxcar_test::channelReference(in, s.N, 3, false);
        const sim::SinkData& out = model->block("out").sinkData();
        ASSERT_EQ(out.re.size(), 10u);
        EXPECT_EQ(out.re[0], 0.0);
        for (std::size_t k = 1; k < out.re.size(); ++k) {
            // Periods completed by input k * N: (k * N + 1 - 3) / N of them.
            const std::size_t completed = (k * 4 + 1 - 3) / 4;
            EXPECT_EQ(out.re[k], completed == 0 ? 0.0 : sums[completed]) << "hit " << k;
        }
    }
}

TEST(BoxcarRates, IntermediateValuesKeepTheInputRate) {
    BoxcarSetup s;
    s.N = 4;
    s.intermediate = true;
    s.period = 0.5;
    auto model = boxcar_test::boxcarModel(s, boxcar_test::randomSamples(s, 4, 3));
    model->initialize();
    EXPECT_EQ(model->block("box").output(0).period, 0.5);
}

TEST(BoxcarReset, RestoresCountersOffsetsAndSums) {
    BoxcarSetup s;
    s.N = 2;
    s.offset = "[1 6]";
    s.rows = 4;
    s.channels = 2;
    const std::vector<double> in = boxcar_test::randomSamples(s, 6, 21);
    auto model = boxcar_test::boxcarModel(s, in);
    model->initialize();
    sim::Block& box = model->block("box");
    std::vector<std::vector<double>> initial;
    for (int i = 0; i < box.numDWorks(); ++i) initial.push_back(box.dworkValues(i));
    model->run(3);
    model->resetBlock("box");
    for (int i = 0; i < box.numDWorks(); ++i) {
        EXPECT_EQ(box.dworkValues(i), initial[static_cast<std::size_t>(i)]) << "work vector " << i;
    }
    model->run(3);
    // After the reset the block starts afresh on frames 3 .. 5.
    const std::vector<double> tail(in.begin() + 3 * 8, in.end());
    const std::vector<double> expected = boxcar_test::frameReference(tail, 4, 2, 2, {1, 6}, false);
    const std::vector<double>& all = model->block("out").sinkData().re;
    EXPECT_EQ(std::vector<double>(all.end() - static_cast<long>(expected.size()), all.end()), expected);
}

}  // namespace
