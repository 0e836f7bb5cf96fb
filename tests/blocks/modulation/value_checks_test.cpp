// Popup, normalisation, phase-offset and noise-variance checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "modulation/value_checks.h"

namespace {

using Ids = std::vector<std::string>;
const Ids kNone;
// The refusal that the normalisation, phase-offset and noise-variance tests expect.
const Ids kFailed = {"velshared:system:paramCheckFailed"};

// Types 1, 2 and 3 select parameters 0, 1 and 2, and type 4 selects none. An empty value passes
// with simMode 1 and is refused with simMode 0.
TEST(CheckNormalizationParam, ChecksTheParameterOfItsType) {
    struct Case {
        int type;
        const char* value;
        int simMode;
        Ids expected;
    };
    const Case cases[] = {
        {1, "0.5", 0, kNone},  {1, "0", 0, kFailed},  {2, "-1", 0, kFailed}, {3, "[1 2]", 0, kFailed},
        {4, "0", 0, kNone},    {1, "[]", 1, kNone},   {2, "[]", 1, kNone},   {3, "[]", 1, kNone},
        {3, "[]", 0, kFailed}, {2, "1+1i", 0, kFailed}, {1, "Inf", 0, kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + ", value " + c.value);
        BlockFixture f;
        f.settings().simMode = c.simMode;
        // The three parameters start with a valid value, so a refusal can come only from the one
        // replaced next.
        for (int i = 0; i < 3; ++i) f.setParam(i, "2");
        // For type 4 the value goes into parameter 0. A 0 there is refused for type 1, so its
        // acceptance shows that type 4 doesn't check that parameter.
        f.setParam(c.type >= 1 && c.type <= 3 ? c.type - 1 : 0, c.value);
        checkNormalizationParam(f.block(), c.type, 0, 1, 2);
        EXPECT_EQ(f.messageIds(), c.expected);
    }
}

// Unlike the normalisation parameters, an empty value is refused here in both simulation modes.
// The two refusals collect in one message list, one from each check.
TEST(CheckPhaseOffsetAndNoiseVariance, NeverAcceptEmpty) {
    for (int simMode : {0, 1}) {
        BlockFixture f;
        f.settings().simMode = simMode;
        f.setParam(0, "[]");
        checkPhaseOffset(f.block(), 0);
        f.refusalTaken();
        checkNoiseVariance(f.block(), 0);
        EXPECT_EQ(f.messageIds(), (Ids{kFailed[0], kFailed[0]}));
    }
}

// Both checks want a finite real scalar. The phase offset may be zero or negative, while the
// variance must be above zero, so -2 and 0 separate the two.
TEST(CheckPhaseOffsetAndNoiseVariance, Values) {
    struct Case {
        const char* value;
        bool phaseOk;
        bool varianceOk;
    };
    const Case cases[] = {{"-2", true, false}, {"0", true, false}, {"0.1", true, true},
                          {"NaN", false, false}, {"1i", false, false}, {"[1 1]", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BlockFixture phase;
        phase.setParam(0, c.value);
        checkPhaseOffset(phase.block(), 0);
        EXPECT_EQ(phase.messageIds().empty(), c.phaseOk);
        BlockFixture variance;
        variance.setParam(0, c.value);
        checkNoiseVariance(variance.block(), 0);
        EXPECT_EQ(variance.messageIds().empty(), c.varianceOk);
    }
}

// The flag selects the number of choices for the second popup: value 3 is inside 1 to 3 when it is
// true and outside 1 to 2 when it is false.
TEST(CheckPopupParams, SecondCountFollowsTheFlag) {
    BlockFixture f;
    f.setParam(0, "1");
    f.setParam(1, "3");
    const PopupRef output{0, "Output type"};
    const PopupRef mapping{1, "Mapping"};
    EXPECT_TRUE(checkPopupParams(f.block(), output, mapping, true, 3, 2));
    EXPECT_FALSE(checkPopupParams(f.block(), output, mapping, false, 3, 2));
    // Both calls used this block, so a single message also proves that the accepted call reported
    // nothing.
    EXPECT_EQ(f.messageIds(), (Ids{"velshared:system:popupParamInvalid"}));
    EXPECT_STREQ(sysobj::bsGetErrorStatus(f.block()),
                 "Parameter 1 (Mapping) must be one of its choices: an integer from 1 to 2.");
    // Now the first popup is out of range. Its limit stays 2 although the flag is true, and only
    // one message results.
    BlockFixture g;
    g.setParam(0, "3");
    g.setParam(1, "1");
    EXPECT_FALSE(checkPopupParams(g.block(), output, mapping, true, 3, 2));
    EXPECT_EQ(g.messageIds().size(), 1u);
    EXPECT_STREQ(sysobj::bsGetErrorStatus(g.block()),
                 "Parameter 0 (Output type) must be one of its choices: an integer from 1 to 2.");
}

}  // namespace
