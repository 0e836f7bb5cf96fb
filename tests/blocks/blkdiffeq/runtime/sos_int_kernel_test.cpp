// The section filters through the simulator with 16-bit values and 32-bit
// accumulators: with logging off the object filters through the integer
// kernel (it leaves the statistics empty), with overflow logging on through
// the fixed-point values; both give the same outputs and states, also after
// the section matrix is tuned and after a reset.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "filter_run.h"

namespace {

// An eighth-order low-pass as four sections (b = [1 2 1] each), unit scale
// values: the section values overflow their 16 bits.
const char* kSections =
    "[1 1 1 1; 2 2 2 2; 1 1 1 1; -1.0263514742610553 -1.0868584613628942 -1.219725365124023 -1.451579594247836; "
    "0.26864019099379005 0.3434309401653659 0.5076634651740436 0.794251053241888]";
const char* kTunedSections = "[1 0.5 1 1; -1 2 0 1; 0.25 1 1 -1; -0.5 1.25 -1.5 0.75; 0.25 0.5 0.75 -0.5]";

FilterDialog sixteenBitSections(int structure, const char* overflow) {
    FilterDialog d;
    d.set(0, "1").set(1, "3").set(2, std::to_string(structure)).set(8, kSections).set(9, "[1 1 1 1 1]");
    d.set(34, "0").set(35, "16").set(36, "13").set(17, "13").set(18, "13");                // coefficients, scale values
    d.set(37, "0").set(38, "32").set(39, "25").set(31, "25");                              // products
    d.set(40, "0").set(41, "32").set(42, "25").set(32, "25");                              // accumulators
    d.set(43, "0").set(44, "16").set(45, "12").set(33, "12");                              // states
    d.set(22, "2").set(23, "16").set(24, "16").set(25, "12").set(26, "16").set(27, "12");  // section values
    d.set(28, "2").set(29, "16").set(30, "12");                                            // multiplicand
    d.set(46, "0").set(47, "16").set(48, "12");                                            // output
    d.set(49, "3").set(50, overflow);                                                      // floor; 1 wrap, 2 saturate
    return d;
}

FilterRunSpec runSetup(const FilterDialog& d, int logging) {
    FilterRunSpec setup;
    setup.dialog = d;
    setup.input.dataType = sfixType(16, 15);
    setup.input.channels = 2;
    setup.input.frameLength = 16;
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> q15(-32768, 32767);
    for (int k = 0; k < 4 * 2 * 16; ++k) setup.input.samples.emplace_back(q15(gen) / 32768.0, 0.0);
    setup.logging = logging;
    return setup;
}

bool anyCount(const std::vector<LoggedRecord>& records) {
    for (const LoggedRecord& r : records) {
        if (r.record.counters[0] + r.record.counters[1] + r.record.counters[2] != 0) return true;
    }
    return false;
}

TEST(SosIntegerKernel, GivesTheFixedPointValuesOutputsAndStatesThroughTheSimulator) {
    for (int structure = 2; structure <= 5; ++structure) {
        for (const char* overflow : {"1", "2"}) {
            SCOPED_TRACE(testing::Message() << "structure " << structure << ", overflow popup " << overflow);
            const FilterDialog d = sixteenBitSections(structure, overflow);
            FilterRun integer(runSetup(d, 0));
            FilterRun general(runSetup(d, 2));
            integer.run(2);
            general.run(2);
            integer.tune(8, kTunedSections);
            general.tune(8, kTunedSections);
            integer.run(1);
            general.run(1);
            integer.model().resetBlock("filt");
            general.model().resetBlock("filt");
            integer.run(1);
            general.run(1);
            EXPECT_EQ(integer.outputs(), general.outputs());
            ASSERT_EQ(integer.filter().numDWorks(), general.filter().numDWorks());
            for (int i = 0; i < integer.filter().numDWorks(); ++i) {
                EXPECT_EQ(integer.filter().dworkValues(i), general.filter().dworkValues(i)) << "work vector " << i;
            }
            EXPECT_FALSE(anyCount(integer.terminate()));  // the integer kernel counts nothing
            EXPECT_TRUE(anyCount(general.terminate()));   // values that overflow and round
        }
    }
}

}  // namespace
