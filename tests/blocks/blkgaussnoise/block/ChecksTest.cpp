// The dialog checks by mode: the level of each decibel mode must be real,
// free of NaN and above -Inf (Inf is no noise), the variance not negative,
// power and symbol period positive; a tuned value passes the same checks.
#include <gtest/gtest.h>

#include <string>

#include "NoiseModel.h"
#include "callback_harness.h"
#include "libyx/literal.h"

namespace {

using cbtest::CallbackHarness;

const std::string kChecker = "velshared:system:paramCheckFailed";

TEST(Checks, DialogValuesByMode) {
    struct Row {
        const char* mode;
        int index;
        const char* value;
        std::string error;
    };
    const Row rows[] = {
        {"1", 1, "3", ""},
        {"1", 1, "Inf", ""},
        {"1", 1, "-Inf", kChecker},
        {"1", 1, "[3 -Inf]", kChecker},
        {"1", 1, "NaN", kChecker},
        {"2", 2, "-40", ""},
        {"2", 2, "-Inf", kChecker},
        {"2", 2, "NaN", kChecker},
        {"3", 3, "-Inf", kChecker},
        {"3", 3, "[NaN 1]", kChecker},
        {"3", 3, "1+2i", kChecker},
        {"3", 1, "-Inf", ""},  // another mode's level is not read
        {"4", 7, "0", ""},
        {"4", 7, "-1", kChecker},
        {"4", 7, "NaN", kChecker},
        {"3", 5, "0", kChecker},
        {"2", 6, "-1", kChecker},
    };
    for (const Row& row : rows) {
        std::vector<std::string> params = {row.mode, "0", "0", "0", "1", "1", "1", "1", "1", "0"};
        params[static_cast<std::size_t>(row.index)] = row.value;
        CallbackHarness h("blkgaussnoise", params);
        EXPECT_EQ(h.registerAndCheck(), row.error) << "mode " << row.mode << " parameter " << row.index << " = "
                                                   << row.value;
    }
}

TEST(Checks, MinusInfinityIsNamedInTheMessage) {
    NoiseSetup s;
    s.set(0, "1").set(1, "-Inf");
    auto model = noiseModel(s);
    try {
        model->initialize();
        ADD_FAILURE() << "accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), kChecker);
        EXPECT_EQ(e.text(), "Parameter 1 (Eb/No): the value must be greater than -Inf.");
    }
}

// An infinite level is a channel without noise: the output is the signal.
TEST(Checks, AnInfiniteLevelAddsNoNoise) {
    for (const char* mode : {"1", "2", "3"}) {
        NoiseSetup s;
        s.set(0, mode).set(1, "Inf").set(2, "Inf").set(3, "Inf").set(6, "0.25");
        s.x = {1, 2, 3, 4, 5, 6, 7, 8};
        s.n = {0.5, -0.5, 0.5, -0.5, 0.5, -0.5, 0.5, -0.5};
        auto model = noiseModel(s);
        ASSERT_EQ(runNoise(*model, 1), "") << mode;
        EXPECT_EQ(model->block("awgn").dworkValues(0), (std::vector<double>{0.0, 0.0})) << mode;
        EXPECT_EQ(model->block("y").sinkData().re, s.x) << mode;
    }
}

TEST(Checks, ATunedLevelOfMinusInfinityIsRefused) {
    NoiseSetup s;
    s.set(0, "3").set(3, "[0 10]");
    auto model = noiseModel(s);
    ASSERT_EQ(runNoise(*model, 1), "");
    const std::vector<double> before = model->block("awgn").dworkValues(0);
    try {
        model->tuneParameter("awgn", 3, sim::ArrayPtr(yx::parseLiteral("[0 -Inf]")));
        ADD_FAILURE() << "accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), kChecker);
    }
    EXPECT_EQ(model->block("awgn").dworkValues(0), before);
    EXPECT_EQ(runNoise(*model, 1), "");
}

}  // namespace
