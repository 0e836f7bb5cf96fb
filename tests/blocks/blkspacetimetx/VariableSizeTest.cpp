// A variable-size input: the current output size follows the current input
// at every step, and only the current slots are written.
#include <gtest/gtest.h>

#include "callbackbridge/bs.h"
#include "encoder_harness.h"

TEST(OstbcEncoderVariableSize, ShrinkingColumnRewritesTheFirstSlotsOfEachAntenna) {
    sim::SourceSpec src;
    src.frameSize = 8;
    src.frameBased = true;
    src.complex = true;
    src.variableFrameSizes = {8, 4};
    for (int k = 0; k < 12; ++k) {
        src.re.push_back(k + 1);
        src.im.push_back(-(k + 1));
    }
    auto model = encoderModel(codeParams(2, 1.0), src);
    model->initialize();
    model->step();
    sim::Block& enc = model->block("enc");
    EXPECT_EQ(enc.currentOutputDims(0), (std::vector<int>{8, 2}));
    const auto* y = static_cast<const creal_T*>(sysobj::bsGetOutputPortSignal(enc.record(), 0));
    const std::vector<creal_T> first(y, y + 16);
    model->step();
    EXPECT_EQ(enc.currentOutputDims(0), (std::vector<int>{4, 2}));
    // Symbols 9..12: antenna 1 at 0..3, antenna 2 at 4..7 (stride 4).
    const double a1[4][2] = {{9, -9}, {-10, -10}, {11, -11}, {-12, -12}};
    const double a2[4][2] = {{10, -10}, {9, 9}, {12, -12}, {11, 11}};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(y[t].re, a1[t][0]) << t;
        EXPECT_EQ(y[t].im, a1[t][1]) << t;
        EXPECT_EQ(y[4 + t].re, a2[t][0]) << t;
        EXPECT_EQ(y[4 + t].im, a2[t][1]) << t;
    }
    // The rest of the buffer keeps the first step's samples.
    for (int i = 8; i < 16; ++i) {
        EXPECT_EQ(y[i].re, first[static_cast<std::size_t>(i)].re) << i;
        EXPECT_EQ(y[i].im, first[static_cast<std::size_t>(i)].im) << i;
    }
}

TEST(OstbcEncoderVariableSize, CurrentLengthNotAMultipleOfKIsRefused) {
    sim::SourceSpec src;
    src.frameSize = 6;
    src.frameBased = true;
    src.complex = true;
    src.variableFrameSizes = {6, 4};
    src.re.assign(10, 0.5);
    src.im.assign(10, 0.5);
    auto model = encoderModel(codeParams(3, 0.75), src);
    model->initialize();
    model->step();
    try {
        model->step();
        ADD_FAILURE() << "accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:sigInLenNotMult");
        EXPECT_EQ(e.args(), (std::vector<std::string>{"3"}));
    }
}

TEST(OstbcEncoderVariableSize, RuleIsRegisteredOnlyForVariableSize) {
    sim::SourceSpec fixed = complexSource({4, 1}, {1, 2, 3, 4}, {0, 0, 0, 0});
    auto model = encoderModel(codeParams(2, 1.0), fixed);
    model->initialize();
    EXPECT_TRUE(model->block("enc").record()->outputDimsRules.empty());
}
