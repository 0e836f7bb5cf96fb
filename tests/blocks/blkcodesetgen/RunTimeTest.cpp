// Resets, sizes and the four writers at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KsSettings.h"

namespace {

// Runs the sequence generator with reset and size inputs and checks its output, output dimensions,
// register and error ids. Most expectations are slices of the sequence the same block gives in one
// undisturbed frame, so they test where the sequence restarts or continues and not whether its
// bits are right. The slices are fixed to index [2 1], which a model compared with them must use
// too.
std::vector<int> bits(const std::vector<double>& v) { return {v.begin(), v.end()}; }

// An empty string means the steps ran through. Only a BlockError becomes an id; another exception
// type leaves the helper and fails the test.
std::string runToError(sim::Model& model, int steps) {
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

// The sequence from its start, for the expectations.
std::vector<int> sequenceFrom(int first, int length) {
    // The run always starts at sample 0 and drops the first samples, so the offset needs no shift
    // setting.
    const std::vector<int> whole = ksSequence(KsSettings{}.index(2, 1), first + length);
    return {whole.begin() + first, whole.end()};
}

TEST(KasamiRunTime, ScalarResetReloadsBeforeTheFrame) {
    // The source period of 4 matches a frame of 4 samples at sample time 1, giving one reset value
    // per frame.
    auto model = ksModel(KsSettings{}.index(2, 1).reset().frames(4), {{0, ksSource({{0}, {1}, {0}}, 0, 4)}});
    model->run(3);
    std::vector<int> expected = sequenceFrom(0, 4);
    // The second frame restarts at sample 0 and the third continues, so 8 samples in a row follow
    // the first 4.
    const std::vector<int> again = sequenceFrom(0, 8);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(bits(model->block("out").sinkData().re), expected);
}

TEST(KasamiRunTime, ResetColumnReloadsBeforeItsSample) {
    auto model = ksModel(KsSettings{}.index(2, 1).reset().frames(4), {{0, ksSource({{0, 0, 1, 0}}, 0, 4)}});
    model->run(1);
    std::vector<int> expected = sequenceFrom(0, 2);
    // The 1 in the third row reloads before that row is written: samples 0, 1, then 0, 1 again.
    const std::vector<int> restart = sequenceFrom(0, 2);
    expected.insert(expected.end(), restart.begin(), restart.end());
    EXPECT_EQ(bits(model->block("out").sinkData().re), expected);
}

TEST(KasamiRunTime, SizeInput) {
    auto model = ksModel(KsSettings{}.index(2, 1).sizeInput(8), {{0, ksSource({{5, 1}, {0, 1}, {3, 1}})}});
    model->step();
    EXPECT_EQ(model->block("ks").currentOutputDims(0), (std::vector<int>{5, 1}));
    // Work vector 0 is kept to compare after the empty step.
    const std::vector<double> reg = model->block("ks").dworkValues(0);
    model->step();  // 0: nothing written, the register unchanged
    EXPECT_EQ(model->block("ks").currentOutputDims(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(model->block("ks").dworkValues(0), reg);
    model->step();
    // Sizes 5, 0 and 3 add up to 8 samples without a gap.
    EXPECT_EQ(bits(model->block("out").sinkData().re), sequenceFrom(0, 8));
}

TEST(KasamiRunTime, RejectedSizes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> size;
        const char* id;
    };
    // The maximum is 8, so 9 is just past it. NaN fails every ordered comparison, and 3e9 exceeds
    // a signed 32-bit integer though it fits an unsigned one.
    const Case cases[] = {{{9, 1}, "comm:system:inpSizeNotGrtMaxSize"},  {{-1, 1}, "comm:system:inpSizeNotGrtMaxSize"},
                          {{nan, 1}, "comm:system:inpSizeNotGrtMaxSize"}, {{3e9, 1}, "comm:system:inpSizeNotGrtMaxSize"},
                          {{5, 2}, "comm:system:currInpSize2ndNot1"},     {{5, nan}, "comm:system:currInpSize2ndNot1"}};
    for (const Case& c : cases) {
        auto model = ksModel(KsSettings{}.sizeInput(8), {{0, ksSource({c.size})}});
        EXPECT_EQ(runToError(*model, 1), c.id);
    }
    // A size given as one element, without the column count, meets the same limit.
    auto scalar = ksModel(KsSettings{}.sizeInput(8), {{0, ksSource({{9}})}});
    EXPECT_EQ(runToError(*scalar, 1), "comm:system:inpSizeNotGrtMaxSize");
}

TEST(KasamiRunTime, ReferenceInputDrivesTheRows) {
    sim::SourceSpec reference;
    // The values are all zero, so the rows 2, 6, 1 can come only from the frame sizes.
    reference.re = std::vector<double>(40, 0.0);
    reference.frameSize = 6;
    reference.variableFrameSizes = {2, 6, 1};
    auto model = ksModel(KsSettings{}.index(2, 1).referenceInput(), {{0, reference}});
    for (int rows : {2, 6, 1}) {
        model->step();
        EXPECT_EQ(model->block("ks").currentOutputDims(0), (std::vector<int>{rows, 1}));
    }
    EXPECT_EQ(bits(model->block("out").sinkData().re), sequenceFrom(0, 9));
}

// The four writers: double and boolean output, double and boolean reset.
TEST(KasamiRunTime, WritersAgree) {
    // Filled by the first combination, double output with double reset; the other three must equal
    // it.
    std::vector<double> reference;
    for (bool booleanOut : {false, true}) {
        for (int resetType : {0, 8}) {
            KsSettings s = KsSettings{}.index(5, 3).reset().frames(4);
            if (booleanOut) s.boolean();
            auto model = ksModel(s, {{0, ksSource({{0, 0, 0, 0}, {0, 1, 0, 0}}, resetType, 4)}});
            // The two source frames cycle, so the third step has no reset. The one reset falls
            // before sample 5, and 7 samples follow from the start.
            model->run(3);
            EXPECT_EQ(model->block("ks").output(0).dataType, booleanOut ? 8 : 0);
            const std::vector<double> out = model->block("out").sinkData().re;
            if (reference.empty()) reference = out;
            EXPECT_EQ(out, reference) << "boolean output " << booleanOut << ", reset type " << resetType;
        }
    }
}

// Under a true-doubles override a boolean popup gives a double output, and
// the writer follows the output's type.
TEST(KasamiRunTime, OverrideToDoubles) {
    auto model = ksModel(KsSettings{}.index(2, 1).boolean().frames(8));
    // Without this override the same popup gives type 8, as WritersAgree expects.
    model->settings().dataTypeOverride = 1;
    model->run(1);
    EXPECT_EQ(model->block("ks").output(0).dataType, 0);
    EXPECT_EQ(bits(model->block("out").sinkData().re), sequenceFrom(0, 8));
}

}  // namespace
