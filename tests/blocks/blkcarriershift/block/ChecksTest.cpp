// Dialog rules, empty values, data types and the ports, run-time parameters
// and work vector of each frequency source.
#include <gtest/gtest.h>

#include "OffsetModel.h"

namespace {

// The phase and freq texts go into dialog parameters 0 and 2, and expected is the error identifier
// in simulation mode 0, empty when the model runs. Mode 1 keeps the same expectation except for
// the rules that compare the two shapes.
struct DialogRow {
    const char* phase;
    const char* freq;
    const char* expected;
};

TEST(Checks, DialogPhaseBesideFrequency) {
    const DialogRow rows[] = {
        {"[1 2; 3 4]", "[1 2 3; 4 5 6]", "comm:system:phaseFreqMatDimsDiffer"},
        {"[1 2 3]", "[1 2]", "comm:system:phaseFreqVecLensDiffer"},
        {"[1; 2; 3]", "[1 2]", "comm:system:phaseFreqVecLensDiffer"},
        {"[1 2 3]", "[1; 2; 3]", ""},
        {"7", "[1 2 3]", ""},
        {"[1 2 3; 4 5 6; 7 8 9]", "[1 2 3]", ""},
        {"[]", "1", "comm:system:phaseOffEmpty"},
        {"1", "[]", "comm:system:freqOffEmpty"},
        {"1+2i", "1", "velshared:system:paramCheckFailed"},
        // Non-finite values: a phase or a frequency that is not finite (it
        // would turn the output into NaN).
        {"NaN", "1", "velshared:system:paramCheckFailed"},
        {"Inf", "1", "velshared:system:paramCheckFailed"},
        {"[0 -Inf 0]", "[1 2 3]", "velshared:system:paramCheckFailed"},
        {"1", "NaN", "velshared:system:paramCheckFailed"},
        {"1", "Inf", "velshared:system:paramCheckFailed"},
        {"1", "-Inf", "velshared:system:paramCheckFailed"},
        {"[1 2 3]", "[0.1 Inf 0.3]", "velshared:system:paramCheckFailed"},
    };
    for (const DialogRow& row : rows) {
        for (int simMode : {0, 1}) {
            OffsetSetup s;
            // A 3 x 3 input lets a vector of three values fit the columns as well as the rows, so
            // a row phase beside a column frequency is accepted and a refusal comes from the rule
            // under test.
            s.dims = {3, 3};
            s.set(0, row.phase).set(2, row.freq);
            auto model = offsetModel(s);
            model->settings().simMode = simMode;
            std::string expected = row.expected;
            // Both identifiers that contain "phaseFreq" come from comparing the phase with the
            // frequency. For "[1 2 3]" beside "[1 2]", mode 0 must report phaseFreqVecLensDiffer,
            // while mode 1 may end with another error but not with that one.
            const bool shapeRule = expected.find("phaseFreq") != std::string::npos;
            if (simMode == 1 && shapeRule) expected.clear();
            const std::string got = runOffset(*model, 1);
            if (expected.empty() && shapeRule) {
                // Skipped in mode 1: the port rules judge each value alone.
                EXPECT_NE(got, row.expected) << row.phase << " / " << row.freq;
            } else {
                // Empty, complex and non-finite values must be refused with the same identifier in
                // both modes.
                EXPECT_EQ(got, expected) << row.phase << " / " << row.freq << " mode " << simMode;
            }
        }
    }
}

TEST(Checks, AnEmptyPhaseIsRefusedAlsoWithTheFrequencyFromThePort) {
    OffsetSetup s;
    // The dialog frequency is empty too, but it is not read when parameter 1 is "1". The port
    // supplies a valid 0.5, so the empty phase is what the error has to name.
    s.set(0, "[]").set(1, "1").set(2, "[]");
    s.freqDims = {1, 1};
    s.freq = {0.5};
    auto model = offsetModel(s);
    EXPECT_EQ(runOffset(*model, 1), "comm:system:phaseOffEmpty");
}

TEST(Checks, AProposedTypeOtherThanDoubleOrSingleIsRefused) {
    // Types 0 and 1 are the double and single the block accepts, so these three lie outside the
    // pair.
    for (int type : {2, 3, 8}) {
        OffsetSetup s;
        s.dataType = type;
        auto model = offsetModel(s);
        EXPECT_EQ(runOffset(*model, 1), "velshared:system:onlyDoubleOrSingleSupported") << type;
    }
}

TEST(Checks, ARealSingleInputGivesAComplexSingleOutput) {
    OffsetSetup s;
    s.dataType = 1;
    auto model = offsetModel(s);
    ASSERT_EQ(runOffset(*model, 1), "");
    EXPECT_EQ(model->block("shift").output(0).dataType, 1);
    // The source is real by default, yet the output must be complex because the rotation gives
    // even a real sample an imaginary part.
    EXPECT_EQ(model->block("shift").output(0).complexity, 1);
}

TEST(Checks, FrequencyFromTheDialogGivesOneInputAndTwoRunTimeParameters) {
    OffsetSetup s;
    s.set(0, "30").set(2, "0.2");
    auto model = offsetModel(s);
    ASSERT_EQ(runOffset(*model, 1), "");
    sim::Block& b = model->block("shift");
    EXPECT_EQ(b.numInputs(), 1);
    EXPECT_EQ(b.record()->rtps.size(), 2u);
    EXPECT_EQ(b.runTimeParamValues(1), std::vector<double>{0.2});
    ASSERT_EQ(b.numDWorks(), 1);
    EXPECT_EQ(b.dwork(0).name, "omegatTnow");
    // The work vector holds one accumulator per channel, and the default 4 x 1 input is a single
    // channel.
    EXPECT_EQ(b.dwork(0).width, 1);
    EXPECT_EQ(b.dwork(0).dataType, 0);
}

TEST(Checks, FrequencyFromThePortGivesTwoInputsOneRunTimeParameterAndItsType) {
    OffsetSetup s;
    s.dims = {2, 3};
    s.dataType = 1;
    // A 2 x 2 frequency would not fit the 2 x 3 input, so a run without error also shows that the
    // dialog value is ignored.
    s.set(0, "30").set(1, "1").set(2, "[1 2; 3 4]");  // parameter 2 is not read
    s.freqDims = {1, 3};
    s.freq = {0.1, 0.2, 0.3};
    auto model = offsetModel(s);
    ASSERT_EQ(runOffset(*model, 2), "");
    sim::Block& b = model->block("shift");
    EXPECT_EQ(b.numInputs(), 2);
    EXPECT_EQ(b.record()->rtps.size(), 1u);
    // Three columns need three accumulators, here in the input's single type.
    EXPECT_EQ(b.dwork(0).width, 3);
    EXPECT_EQ(b.dwork(0).dataType, 1);
    EXPECT_FALSE(b.record()->tunable[2]);
    // Two steps of one row period each: w = 2 * f * Ts.
    const std::vector<double> w = b.dworkValues(0);
    // The sums stay below one cycle (0.2 and 0.6), so dropping whole cycles does not change them,
    // and the tolerance leaves room for single-precision rounding.
    EXPECT_NEAR(w[0], 0.2, 1e-7);
    EXPECT_NEAR(w[2], 0.6, 1e-7);
}

}  // namespace
