// Data types of the OSTBC combiner: one floating type on every port or
// none, a fixed-point output equal to the division output, and the
// default types.
#include <gtest/gtest.h>

#include "callbackbridge/host_services.h"
#include "combiner_harness.h"

namespace {

int sfix(int wl, int fl) {
    return sysobj::host::registerFixptType(true, wl, fl);
}

}  // namespace

TEST(OstbcCombinerTypes, InputsInTheSimulator) {
    struct Case {
        int type0;
        int type1;
        std::string error;
        int out;
    };
    const int s16 = sfix(16, 15);
    const Case cases[] = {
        {0, 0, "", 0},
        {1, 1, "", 1},
        // Two fixed-point inputs: the output is the division output, here the
        // full-precision accumulator (16 + 16 + 1 bits, one more for two terms).
        {s16, s16, "", sfix(34, 30)},
        {3, 3, "velshared:system:dataTypeNotSupported", -1},
    };
    for (const Case& c : cases) {
        auto model = combinerModel(combinerCode(2, 1.0, 1), {4, 1}, {4, 2}, c.type0, c.type1);
        model->settings().needToCheckHWImplementation = false;
        EXPECT_EQ(propagate(*model), c.error) << c.type0 << " " << c.type1;
        if (c.error.empty()) {
            EXPECT_EQ(model->block("comb").output(0).dataType, c.out);
        }
    }
}

TEST(OstbcCombinerTypes, MixedInputs) {
    // The simulator proposes input 0 first, and the block gives input 1 the
    // same type, so the second source would meet a decided port. Here input
    // 1 is typed first, as a host may have it.
    struct Case {
        int type0;
        int type1;
        std::string error;
    };
    const int s16 = sfix(16, 15);
    const Case cases[] = {
        {0, 1, "comm:system:inputFltTypesDiffer"},
        {0, 4, "dspshared:system:inputOutputTypesDiffer"},
        {s16, 0, "dspshared:system:inputOutputTypesDiffer"},
        {1, 1, ""},
    };
    for (const Case& c : cases) {
        CombinerBlock b(combinerCode(2, 1.0, 1));
        ASSERT_EQ(b.ready(), "");
        b.record().inputs[1].dataType = c.type1;
        EXPECT_EQ(b.proposeInputType(0, c.type0), c.error) << c.type0 << " " << c.type1;
    }
}

TEST(OstbcCombinerTypes, FixedPointOutputMustBeTheDivisionOutput) {
    CombinerParams p = combinerCode(2, 1.0, 1);
    p.set(17, "2").set(18, "16").set(19, "10");
    CombinerBlock b(p);
    ASSERT_EQ(b.ready(), "");
    EXPECT_EQ(b.proposeOutputType(0, sfix(16, 12)), "dspshared:system:outputAndSettingTypeMismatch");
    CombinerBlock c(p);
    ASSERT_EQ(c.ready(), "");
    EXPECT_EQ(c.proposeOutputType(0, sfix(16, 10)), "");
    EXPECT_EQ(c.output(0).dataType, sfix(16, 10));
    // A floating output fixes both open inputs; a fixed one leaves them open.
    EXPECT_EQ(c.input(0).dataType, -1);
    CombinerBlock d(combinerCode(2, 1.0, 1));
    ASSERT_EQ(d.ready(), "");
    EXPECT_EQ(d.proposeOutputType(0, 1), "");
    EXPECT_EQ(d.input(0).dataType, 1);
    EXPECT_EQ(d.input(1).dataType, 1);
}

TEST(OstbcCombinerTypes, TypedOutputAgainstProposedInputs) {
    CombinerBlock b(combinerCode(2, 1.0, 1));
    ASSERT_EQ(b.ready(), "");
    b.record().outputs[0].dataType = 1;
    EXPECT_EQ(b.proposeInputType(0, 0), "comm:system:inOutFltTypesDiffer");
    CombinerBlock c(combinerCode(2, 1.0, 1));
    ASSERT_EQ(c.ready(), "");
    c.record().outputs[0].dataType = sfix(16, 10);
    EXPECT_EQ(c.proposeInputType(0, 0), "dspshared:system:inputOutputTypesDiffer");
}

TEST(OstbcCombinerTypes, DefaultTypes) {
    const int s16 = sfix(16, 15);
    {  // all three open: double
        CombinerBlock b(combinerCode(2, 1.0, 1));
        ASSERT_EQ(b.ready(), "");
        ASSERT_EQ(b.setDefaultTypes(), "");
        EXPECT_EQ(b.input(0).dataType, 0);
        EXPECT_EQ(b.input(1).dataType, 0);
        EXPECT_EQ(b.output(0).dataType, 0);
    }
    {  // input 0 typed: input 1 and the output follow it
        CombinerBlock b(combinerCode(2, 1.0, 1));
        ASSERT_EQ(b.ready(), "");
        b.record().inputs[0].dataType = 1;
        ASSERT_EQ(b.setDefaultTypes(), "");
        EXPECT_EQ(b.input(1).dataType, 1);
        EXPECT_EQ(b.output(0).dataType, 1);
    }
    {  // input 1 typed fixed point: input 0 follows, the output is the division output
        CombinerBlock b(combinerCode(2, 1.0, 1));
        ASSERT_EQ(b.ready(), "");
        b.settings().needToCheckHWImplementation = false;
        b.record().inputs[1].dataType = s16;
        ASSERT_EQ(b.setDefaultTypes(), "");
        EXPECT_EQ(b.input(0).dataType, s16);
        EXPECT_EQ(b.output(0).dataType, sfix(34, 30));
    }
    {  // both inputs open, output typed fixed point: int16 inputs
        CombinerBlock b(combinerCode(2, 1.0, 1).set(17, "2").set(18, "20").set(19, "8"));
        ASSERT_EQ(b.ready(), "");
        b.record().outputs[0].dataType = sfix(20, 8);
        ASSERT_EQ(b.setDefaultTypes(), "");
        EXPECT_EQ(b.input(0).dataType, 4);
        EXPECT_EQ(b.input(1).dataType, 4);
        EXPECT_EQ(b.output(0).dataType, sfix(20, 8));
    }
    {  // both inputs open, output typed floating: int16 inputs would mix types
        CombinerBlock b(combinerCode(2, 1.0, 1));
        ASSERT_EQ(b.ready(), "");
        b.record().outputs[0].dataType = 0;
        EXPECT_EQ(b.setDefaultTypes(), "dspshared:system:inputOutputTypesDiffer");
    }
}
