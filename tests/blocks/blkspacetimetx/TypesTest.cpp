// Data types of the OSTBC encoder: the supported set, the output following
// the input, a typed output that differs, the defaults.
#include <gtest/gtest.h>

#include "callbackbridge/host_services.h"
#include "encoder_harness.h"

namespace {

// A 2x1 frame holds exactly one code block of the two-antenna code (K = 2), so its shape is
// acceptable and the data type alone decides the outcome.
sim::SourceSpec typedSource(int type) {
    return complexSource({2, 1}, {0.25, 0.5}, {-0.5, 0.125}, type);
}

}  // namespace

TEST(OstbcEncoderTypes, SupportedInputsPassToTheOutput) {
    struct Case {
        int type;
        bool supported;
    };
    // The host assigns these type ids at run time, so the table below uses the returned values
    // instead of constants.
    const int sfix16 = sysobj::host::registerFixptType(true, 16, 15);
    const int ufix8 = sysobj::host::registerFixptType(false, 8, 4);
    // Signed integers and signed fixed point pass like the floating types; the unsigned ones (3,
    // 5, 7 and ufix8) are refused.
    const Case cases[] = {{0, true},  {1, true},  {2, true},     {4, true},     {6, true},
                          {3, false}, {5, false}, {7, false},    {sfix16, true}, {ufix8, false}};
    for (const Case& c : cases) {
        const EncoderRun run = runEncoderModel(codeParams(2, 1.0), typedSource(c.type));
        if (c.supported) {
            EXPECT_EQ(run.error, "") << c.type;
            EXPECT_EQ(run.outType, c.type);
        } else {
            // A refused run returns before its output type is read, so only the identifier is
            // compared.
            EXPECT_EQ(run.error, "velshared:system:dataTypeNotSupported") << c.type;
        }
    }
}

TEST(OstbcEncoderTypes, TypedOutputOtherThanTheInputIsRefused) {
    // A type the host fixed on one side, before the other side's proposal.
    for (const bool outputFixed : {true, false}) {
        EncoderBlock b(codeParams(2, 1.0));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        if (outputFixed) {
            // Writing the record directly bypasses the proposal callbacks, leaving a type that the
            // later proposal (here double against single) must conflict with.
            b.record().outputs[0].dataType = 1;
            EXPECT_EQ(b.proposeInputType(0, 0), "dspshared:system:inOutTypesDiffer");
        } else {
            b.record().inputs[0].dataType = 4;
            EXPECT_EQ(b.proposeOutputType(0, 6), "dspshared:system:inOutTypesDiffer");
        }
    }
}

TEST(OstbcEncoderTypes, OutputTypeGoesBackToAnOpenInput) {
    EncoderBlock b(codeParams(2, 1.0));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // Only the output is proposed, so the input can get type 4 only from the output's callback.
    ASSERT_EQ(b.proposeOutputType(0, 4), "");
    EXPECT_EQ(b.input(0).dataType, 4);
}

TEST(OstbcEncoderTypes, OpenTypesDefaultToDouble) {
    EncoderBlock b(codeParams(2, 1.0));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.setDefaultTypes(), "");
    EXPECT_EQ(b.input(0).dataType, 0);
    EXPECT_EQ(b.output(0).dataType, 0);
}
