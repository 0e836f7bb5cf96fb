// The run-time parameters as the page's "Run-time parameters" table defines
// them ("Seed", then the mode's level, "SPOW", "SYMPER", "BITS"), over the
// page's models and the modes, types and shapes of the closed-form test,
// equal to the simulation's bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoiseModel.h"
#include "page_rtp_rules.h"

namespace {

using cbtest::ExpectedRtp;

// The table's rows by mode: (name, dialog parameter), after "Seed".
std::vector<ExpectedRtp> awgnPageRtps(const std::vector<std::string>& p, int slotType) {
    const int mode = static_cast<int>(cbtest::literalValues(p[0])[0]);
    std::vector<ExpectedRtp> rtps = {{"Seed", cbtest::kRtpUint32, cbtest::literalValues(p[9])}};
    auto copy = [&](const char* name, int index) { rtps.push_back({name, slotType, cbtest::literalValues(p[index])}); };
    switch (mode) {
        case 1: copy("EBNO", 1); break;
        case 2: copy("ESNO", 2); break;
        case 3: copy("SNR", 3); break;
        case 4: copy("VAR", 7); break;
        default: break;
    }
    if (mode <= 3) copy("SPOW", 5);
    if (mode <= 2) copy("SYMPER", 6);
    if (mode == 1) copy("BITS", 4);
    return rtps;
}

TEST(AwgnPageRtps, PageModels) {
    cbtest::expectPageModelRtps(
        "blkgaussnoise", [](const std::vector<std::string>& p) { return awgnPageRtps(p, cbtest::kRtpDouble); });
}

TEST(AwgnPageRtps, ModesTypesAndShapes) {
    for (int mode = 1; mode <= 5; ++mode) {
        for (int type : {cbtest::kRtpDouble, cbtest::kRtpSingle}) {
            for (bool perChannel : {false, true}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " type " + std::to_string(type) +
                             (perChannel ? " per channel" : ""));
                NoiseSetup s;
                s.dataType = type;
                auto lit = [&](double a, double b) { return perChannel ? rowLiteral({a, b}) : rowLiteral({a}); };
                s.set(0, std::to_string(mode)).set(1, lit(0.1, 30)).set(2, lit(-3.3, 7)).set(3, lit(1.0 / 3, 12));
                s.set(4, lit(1, 4)).set(5, lit(1, 0.3)).set(6, lit(0.25, 0.7)).set(7, lit(2, 0.1));
                s.set(9, perChannel ? "[7 -3.5]" : "1e10");
                if (mode == 5) s.variance = {1.0, 1.0};
                auto model = noiseModel(s);
                model->initialize();
                cbtest::expectRunTimeParams(model->block("awgn"), awgnPageRtps(s.params, type));
            }
        }
    }
}

}  // namespace
