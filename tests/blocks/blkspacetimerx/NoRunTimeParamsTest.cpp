// The page's "Run-time parameters" section says the combiner has none: its
// page models and codes of every antenna count and type hold no run-time
// parameter once initialised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combiner_harness.h"
#include "page_rtp_rules.h"

namespace {

TEST(CombinerPageRtps, PageModelsHaveNone) {
    cbtest::expectPageModelRtps(
        "blkspacetimerx", [](const std::vector<std::string>&) { return std::vector<cbtest::ExpectedRtp>{}; });
}

TEST(CombinerPageRtps, CodesAndTypesHaveNone) {
    const struct {
        int numTx;
        double rate;
        int numRx;
        std::vector<int> received, channel;
        int type;
    } rows[] = {
        {2, 1.0, 1, {6, 1}, {6, 2}, 0},          {3, 0.75, 2, {8, 2}, {8, 3, 2}, 1},
        {4, 0.5, 8, {4, 8}, {4, 4, 8}, 0},       {4, 0.75, 1, {3, 8}, {3, 8, 4}, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.numTx) + " antennas, rate " + std::to_string(r.rate));
        auto model = combinerModel(combinerCode(r.numTx, r.rate, r.numRx), r.received, r.channel, r.type, r.type);
        model->initialize();
        cbtest::expectRunTimeParams(model->block("comb"), {});
    }
}

}  // namespace
