// The run-time parameters as the page's "Run-time parameters" table defines
// them ("Phase" in radians by the page's order of operations, "Freq" a copy,
// both in the input's type), over the page's models and the configurations
// of the rotation tests, equal to the simulation's bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OffsetModel.h"
#include "page_rtp_rules.h"

namespace {

using cbtest::ExpectedRtp;

std::vector<ExpectedRtp> offsetPageRtps(const std::vector<std::string>& p, int slotType) {
    std::vector<double> phase = cbtest::literalValues(p[0]);
    for (double& v : phase) v = (v * 3.141592653589793) / 180.0;
    std::vector<ExpectedRtp> rtps = {{"Phase", slotType, phase}};
    if (cbtest::literalValues(p[1])[0] == 0) rtps.push_back({"Freq", slotType, cbtest::literalValues(p[2])});
    return rtps;
}

TEST(OffsetPageRtps, PageModels) {
    cbtest::expectPageModelRtps(
        "blkcarriershift", [](const std::vector<std::string>& p) { return offsetPageRtps(p, cbtest::kRtpDouble); });
}

TEST(OffsetPageRtps, RotationConfigurations) {
    auto setup = [](std::vector<int> dims, int type, const std::string& phase, const std::string& freq) {
        OffsetSetup s;
        s.dims = std::move(dims);
        s.dataType = type;
        return s.set(0, phase).set(2, freq);
    };
    OffsetSetup fromPort = setup({5, 1}, 1, "-45", "0").set(1, "1");
    fromPort.freqDims = {1, 1};
    fromPort.freq = {0.03};
    const OffsetSetup rows[] = {
        setup({3, 4}, 0, "[0 10 20 30; 40 50 60 70; 80 90 100 110]", "[0.1 0.2 -0.3 0.25]"),
        fromPort,
        setup({1, 3}, 0, "[0 45 90]", "[0.1 0.2 0.3]"),
        setup({4, 2}, 1, "[5; 15; 25; 35]", "0.4"),
        setup({4, 1}, 0, "[90 -180 45 0]", "0"),
        setup({4, 1}, 1, "[90 -180 45 0.3]", "[1e-3; 2; -7.1; 1e40]"),
        setup({2, 2}, 0, "[1 2; 3 4]", "[0.5 0.25; -0.125 3]"),
    };
    for (const OffsetSetup& s : rows) {
        SCOPED_TRACE("phase " + s.params[0] + ", type " + std::to_string(s.dataType));
        auto model = offsetModel(s);
        model->initialize();
        cbtest::expectRunTimeParams(model->block("shift"), offsetPageRtps(s.params, s.dataType));
    }
}

}  // namespace
