// The run-time parameter as the page's "Run-time parameters" table defines
// it ("propGain", a copy of parameter 1 in input 0's type), over the page's
// model and the gains, types and framings of the other tests, equal to the
// simulation's bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prop_gain_rtps.h"

namespace {

TEST(MskPageRtps, PageModels) {
    cbtest::expectPageModelRtps("blkminshiftclock", [](const std::vector<std::string>& p) {
        return clockrec_test::propGainPageRtps(p, cbtest::kRtpDouble);
    });
}

TEST(MskPageRtps, GainsTypesAndFramings) {
    clockrec_test::ClockRecSetup msk;
    msk.block = "blkminshiftclock";
    clockrec_test::expectPropGainOverSettings(msk);
}

}  // namespace
