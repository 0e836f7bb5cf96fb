// The run-time parameter as the page's "Run-time parameters" table defines
// it ("propGain", a copy of parameter 1 in input 0's type), over the page's
// model and the gains, types and framings of the other tests, equal to the
// simulation's bit for bit.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "clockrec_setup.h"
#include "page_rtps.h"

namespace {

std::vector<cbtest::ExpectedRtp> mskPageRtps(const std::vector<std::string>& p, int slotType) {
    return {{"propGain", slotType, cbtest::literalValues(p[1])}};
}

TEST(MskPageRtps, PageModels) {
    cbtest::expectPageModelRtps(
        "blkminshiftclock", [](const std::vector<std::string>& p) { return mskPageRtps(p, cbtest::kRtpDouble); });
}

TEST(MskPageRtps, GainsTypesAndFramings) {
    const std::vector<std::complex<double>> samples(16, {0.5, -0.25});
    for (const char* gain : {"0.05", "4.9e-324", "0.4", "1e308", "0.1"}) {
        for (int type : {cbtest::kRtpDouble, cbtest::kRtpSingle}) {
            for (int frame : {1, 8}) {
                SCOPED_TRACE(std::string("gain ") + gain + ", type " + std::to_string(type) + ", W " +
                             std::to_string(frame));
                clockrec_test::ClockRecSetup s;
                s.block = "blkminshiftclock";
                s.gain = gain;
                s.dataType = type;
                s.frameSamples = frame;
                s.resetMode = frame == 8 ? 3 : 1;
                auto model = clockrec_test::clockRecModel(s, samples, std::vector<double>(2, 0.0));
                model->initialize();
                cbtest::expectRunTimeParams(model->block("rec"), mskPageRtps(clockrec_test::dialog(s), type));
            }
        }
    }
}

}  // namespace
