// The shared check of M.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "modulation/mary_checks.h"

namespace {

using Ids = std::vector<std::string>;

// One table row: M as the text of a parameter, the three flags passed to checkMaryNumber, and the
// complete list of message ids expected. An empty list means that M is accepted.
struct Case {
    const char* M;
    bool bitMode;
    bool gray;
    bool bitOutput;
    Ids expected;
};

// Gives each row a new fixture, so that messages of one row cannot show up in the next. The whole
// id list is compared, which also catches a second message for the same M.
void run(const std::vector<Case>& cases, int simMode = 0) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("M = ") + c.M + (c.bitMode ? ", bit mode" : "") + (c.gray ? ", Gray" : ""));
        BlockFixture f;
        f.settings().simMode = simMode;
        f.setParam(0, c.M);
        checkMaryNumber(f.block(), 0, c.bitMode, c.gray, c.bitOutput);
        EXPECT_EQ(f.messageIds(), c.expected);
    }
}

// Shows which refusal wins. M = 1 is a wrong value in integer mode but a failed power of two in
// bit mode. M = 6 passes in integer mode without Gray and fails with it; in bit mode the bit
// message replaces the Gray one, and bitOutput picks between the bitOut and bitIn ids.
TEST(CheckMaryNumber, TypeValueAndPowerOfTwo) {
    run({
        {"8", false, true, true, {}},
        {"6", false, false, true, {}},
        // one refusal, one message: M that is no integer is refused as such, with Gray mapping too
        {"2.5", false, true, true, {"comm:system:maryWrongTypeOrVal"}},
        {"0", false, true, true, {"comm:system:maryWrongTypeOrVal"}},
        {"1", false, true, true, {"comm:system:maryWrongTypeOrVal"}},
        {"-2", false, true, true, {"comm:system:maryWrongTypeOrVal"}},
        {"NaN", false, true, true, {"comm:system:maryWrongTypeOrVal"}},
        {"[4 4]", false, true, true, {"comm:system:maryWrongTypeOrVal"}},
        {"2.5", false, false, true, {"comm:system:maryWrongTypeOrVal"}},
        {"1", false, false, true, {"comm:system:maryWrongTypeOrVal"}},
        {"6", false, true, true, {"comm:system:grayMNotPow2"}},
        {"6", true, true, true, {"comm:system:bitOutMNotPow2"}},
        {"6", true, false, false, {"comm:system:bitInMNotPow2"}},
        {"1", true, false, true, {"comm:system:bitOutMNotPow2"}},
        {"[4 4]", false, false, true, {"comm:system:maryWrongTypeOrVal"}},
        {"NaN", false, false, true, {"comm:system:maryWrongTypeOrVal"}},
        {"16", true, false, true, {}},
    });
}

// 2^30 is the largest M accepted here, and 2^31 no longer fits a signed 32-bit integer. The size
// test comes before the power-of-two test: 1e10 is no power of two, yet in bit mode it is reported
// as too large. Infinity gets the same message.
TEST(CheckMaryNumber, BoundedBy2To30InEveryMode) {
    run({
        {"1073741824", true, false, true, {}},
        {"1073741824", false, true, true, {}},
        {"2147483648", true, false, true, {"comm:system:maryTooLarge"}},
        {"2147483648", false, false, true, {"comm:system:maryTooLarge"}},
        {"1099511627776", true, false, true, {"comm:system:maryTooLarge"}},
        {"1099511627776", false, true, true, {"comm:system:maryTooLarge"}},
        {"1e10", true, false, true, {"comm:system:maryTooLarge"}},
        {"1e10", false, false, true, {"comm:system:maryTooLarge"}},
        {"Inf", false, false, true, {"comm:system:maryTooLarge"}},
    });
}

TEST(CheckMaryNumber, EmptyIsSkippedOnlyInSimulationMode1) {
    // The second argument is the simulation mode; the same empty M that passes here is refused
    // under mode 0 below.
    run({{"[]", false, true, true, {}}}, 1);
    run({{"[]", false, false, true, {"comm:system:maryWrongTypeOrVal"}}}, 0);
    run({{"[]", false, true, true, {"comm:system:maryWrongTypeOrVal"}}}, 0);
}

// Pins the raw rule codes of both presets. Each rule is a value paired with a flag that says
// whether it is set, so the first preset is checked on both; its class rule must stay unset.
TEST(MaryCheckers, PresetFields) {
    const auto integerM = initIntegerMChecker();
    EXPECT_TRUE(integerM.dimsRuleIsSet && integerM.dimsRule == 1);
    EXPECT_TRUE(integerM.complexityRuleIsSet && integerM.complexityRule == 1);
    EXPECT_TRUE(integerM.valueRuleIsSet && integerM.valueRule == 1);
    EXPECT_TRUE(integerM.relationIsSet && integerM.relation == 5);
    EXPECT_TRUE(integerM.boundIsSet && integerM.bound == 1 && integerM.boundDoubleIsSet);
    EXPECT_FALSE(integerM.valueClassIsSet);
    const auto powerOfTwoM = initPowerOfTwoMChecker();
    EXPECT_EQ(powerOfTwoM.valueRule, 4);
    EXPECT_EQ(powerOfTwoM.relation, 7);
    EXPECT_EQ(powerOfTwoM.bound, 2);
    EXPECT_EQ(powerOfTwoM.boundDouble, 2.0);
}

}  // namespace
