// The run-time parameter as the page's "Run-time parameters" table defines
// it ("propGain", a copy of parameter 1 in input 0's type), over the page's
// model and the gains, types and framings of the other tests, equal to the
// simulation's bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prop_gain_rtps.h"

namespace {

TEST(ClockRecPageRtps, PageModels) {
    cbtest::expectPageModelRtps("blkclockrec", [](const std::vector<std::string>& p) {
        return clockrec_test::propGainPageRtps(p, cbtest::kRtpDouble);
    });
}

TEST(ClockRecPageRtps, GainsTypesAndFramings) { clockrec_test::expectPropGainOverSettings({}); }

}  // namespace
