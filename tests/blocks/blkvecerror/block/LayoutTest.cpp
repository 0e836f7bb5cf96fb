// Outputs, work vectors and run-time parameters for each combination of
// the dialog, and the histogram grid the block registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeasurementModel.h"

namespace {

// Checks what the block sets up for a given dialog before any step is run: its number of outputs,
// the names and order of its work vectors and run-time parameters, and the values of the histogram
// grid. Each model is initialized only as far as allocation and then inspected. The order in the
// expected lists matters, because work vectors and parameters are looked up by index.
struct LayoutCase {
    std::vector<std::string> params;  // p0, p1, p4, p5, p7
    int outputs;
    std::vector<std::string> dworks;
    std::vector<std::string> rtps;
};

// Takes five literals and spreads them over dialog parameters 0, 1, 4, 5 and 7; the others keep
// their defaults. Stopping at the allocation stage is enough to inspect widths and parameter
// values.
std::unique_ptr<sim::Model> laidOut(const std::vector<std::string>& p) {
    MeasurementSetup s;
    s.reference = qpskWithErrors(4).reference;
    s.received = qpskWithErrors(4).received;
    s.frame = 4;
    s.set(0, p[0]).set(1, p[1]).set(4, p[2]).set(5, p[3]).set(7, p[4]);
    auto model = measurementModel(s);
    model->initializeThrough(sim::Stage::allocation);
    return model;
}

TEST(MeasurementLayout, countsAndIndicesFollowTheDialog) {
    const std::vector<std::string> grid = {"percentileValue", "binEdges", "bins"};
    const std::vector<LayoutCase> cases = {
        {{"1", "1", "0", "0", "0"}, 1, {}, {}},
        {{"1", "2", "0", "0", "0"}, 1, {}, {"avePower"}},
        {{"1", "3", "0", "0", "0"}, 1, {}, {"peakPower"}},
        {{"2", "3", "0", "0", "0"}, 1, {}, {}},
        {{"1", "1", "1", "0", "0"}, 2, {"meas"}, {}},
        {{"1", "1", "0", "0", "1"}, 1, {}, {}},
        {{"1", "1", "1", "0", "1"}, 2, {"meas"}, {}},
        {{"1", "1", "0", "1", "0"}, 2, {"meas", "dataHist", "CDF"}, grid},
        {{"1", "2", "0", "1", "1"}, 3, {"meas", "dataHist", "CDF", "nSym"}, {"avePower", "percentileValue", "binEdges", "bins"}},
        {{"2", "2", "1", "1", "0"}, 3, {"meas", "dataHist", "CDF"}, grid},
        {{"2", "1", "1", "1", "1"}, 4, {"meas", "dataHist", "CDF", "nSym"}, grid},
        {{"1", "3", "1", "1", "1"}, 4, {"meas", "dataHist", "CDF", "nSym"}, {"peakPower", "percentileValue", "binEdges", "bins"}},
    };
    for (const LayoutCase& c : cases) {
        auto model = laidOut(c.params);
        sim::Block& b = model->block("evm");
        // The five literals joined, for example "11010" for EVM with only the percentile on.
        const std::string what = c.params[0] + c.params[1] + c.params[2] + c.params[3] + c.params[4];
        EXPECT_EQ(b.numOutputs(), c.outputs) << what;
        std::vector<std::string> dworks;
        for (int i = 0; i < b.numDWorks(); ++i) dworks.push_back(b.dwork(i).name);
        EXPECT_EQ(dworks, c.dworks) << what;
        std::vector<std::string> rtps;
        // The number of parameters is not asked for; the first null index ends the list.
        for (int i = 0; b.runTimeParam(i) != nullptr; ++i) rtps.push_back(b.runTimeParam(i)->name);
        EXPECT_EQ(rtps, c.rtps) << what;
        // Without the percentile, work vectors 1 and 2 do not exist and must not be read.
        if (c.params[3] == "1") {
            // Bins are 0.01 wide with one extra at each end: 0 to 400 gives 40000 + 2, and -100 to
            // 100 gives 20000 + 2.
            const int bins = c.params[0] == "1" ? 40002 : 20002;
            EXPECT_EQ(b.dwork(1).width, bins) << what;
            EXPECT_EQ(b.dwork(2).width, bins) << what;
            EXPECT_EQ(b.dwork(0).width, 4) << what;
        }
    }
}

TEST(MeasurementLayout, gridRunTimeParametersAreTheEdgesAndCentres) {
    for (const char* measurement : {"1", "2"}) {
        auto model = laidOut({measurement, "1", "0", "1", "0"});
        const bool evm = std::string(measurement) == "1";
        const double base = evm ? 0.0 : -100.0;
        const int b = evm ? 40002 : 20002;
        // Index 0 is the percentile value, since normalisation 1 registers no power parameter
        // ahead of it; edges and centres follow at 1 and 2.
        const std::vector<double> edges = model->block("evm").runTimeParamValues(1);
        const std::vector<double> centres = model->block("evm").runTimeParamValues(2);
        ASSERT_EQ(edges.size(), static_cast<size_t>(b + 1));
        ASSERT_EQ(centres.size(), static_cast<size_t>(b));
        // The outer edges are the largest finite doubles, so the end bins take in finite values
        // beyond the range.
        EXPECT_EQ(edges[0], -1.7976931348623157e308);
        EXPECT_EQ(edges[static_cast<size_t>(b)], 1.7976931348623157e308);
        for (int k : {1, 2, b / 2, b - 2, b - 1}) {
            // Compared exactly, so the order of the operations counts: scale first, then add the
            // base. Edge 1 is the base itself.
            EXPECT_EQ(edges[static_cast<size_t>(k)], static_cast<double>(k - 1) * 0.01 + base) << k;
        }
        EXPECT_EQ(centres[0], base - 0.005);
        EXPECT_EQ(centres[static_cast<size_t>(b - 1)], (evm ? 400.0 : 100.0) + 0.005);
        for (int k : {1, b / 2, b - 2}) {
            // Half a bin below the upper edge: EVM bin 1 runs from 0 to 0.01 and its centre is
            // 0.005.
            EXPECT_EQ(centres[static_cast<size_t>(k)], (static_cast<double>(k) * 0.01 + base) - 0.005) << k;
        }
    }
}

}  // namespace
