// The page's "Run-time parameters" section says the encoder has none: its
// page models and codes of every antenna count and type hold no run-time
// parameter once initialised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoder_harness.h"
#include "page_rtp_rules.h"

namespace {

TEST(EncoderPageRtps, PageModelsHaveNone) {
    cbtest::expectPageModelRtps(
        "blkspacetimetx", [](const std::vector<std::string>&) { return std::vector<cbtest::ExpectedRtp>{}; });
}

TEST(EncoderPageRtps, CodesAndTypesHaveNone) {
    const struct {
        int numTx;
        double rate;
        int symbols;
        int type;
    } rows[] = {{2, 1.0, 4, 0}, {3, 0.75, 6, 1}, {3, 0.5, 8, 0}, {4, 0.75, 6, 0}, {4, 0.5, 8, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.numTx) + " antennas, rate " + std::to_string(r.rate));
        const std::vector<double> ones(static_cast<std::size_t>(r.symbols), 1.0);
        const std::vector<double> zeros(ones.size(), 0.0);
        auto model = encoderModel(codeParams(r.numTx, r.rate), complexSource({r.symbols, 1}, ones, zeros, r.type));
        model->initialize();
        cbtest::expectRunTimeParams(model->block("enc"), {});
    }
}

}  // namespace
