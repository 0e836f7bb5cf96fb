// The block's port rules and messages, through the simulator where a model
// reaches them and one callback at a time where it cannot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxcar_setup.h"
#include "callback_harness.h"
#include "callbackbridge/host_services.h"
#include "shape_guards.h"
#include "sim/model_file.h"

namespace {

using boxcar_test::BoxcarSetup;
using cbtest::CallbackHarness;

// The identifier of the error that stops the model's initialization ("" when none).
std::string initializeError(sim::Model& model) {
    // Only block errors are turned into identifiers, so that a table can compare them with an
    // expected one. Other exceptions reach the test and fail it.
    try {
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

struct ModelCase {
    const char* name;
    BoxcarSetup setup;
    std::string id;
    // Rows that expect an error leave this empty, since a model stopped during initialization has
    // no output size to check.
    std::vector<int> outputDims = {};
};

// The offset is the text of a dialog expression, so a scalar "0" and a vector "[1 2 3]" go the
// same way.
BoxcarSetup frame(int rows, int channels, bool intermediate, std::string offset = "0") {
    BoxcarSetup s;
    s.N = 4;
    s.rows = rows;
    s.channels = channels;
    s.intermediate = intermediate;
    s.offset = std::move(offset);
    return s;
}

TEST(BoxcarPorts, ShapesAndOffsetsThroughTheSimulator) {
    BoxcarSetup oneRowThree = frame(1, 3, false);
    BoxcarSetup vectorOffsetOneSample;
    // Two offsets are set while rows and channels keep their defaults, which describe a one-sample
    // input.
    vectorOffsetOneSample.offset = "[1 2]";
    BoxcarSetup fixptNoOutputType;
    fixptNoOutputType.dataType = 4;  // int16
    fixptNoOutputType.outputMode = 3;
    // With N = 4, 8 rows give 8 / 4 = 2 output rows per channel, or 8 when intermediate values are
    // on. 6 rows are refused because 6 is no multiple of 4, and three offsets are refused because
    // they match neither one value nor the 2 channels.
    const ModelCase cases[] = {
        {"8x2, one per period", frame(8, 2, false), "", {2, 2}},
        {"8x2, intermediate values", frame(8, 2, true), "", {8, 2}},
        {"6 rows with N = 4", frame(6, 2, false), "comm:system:intPeriodMismatch"},
        {"1x3", oneRowThree, "comm:system:invInputdims"},
        {"offset of 3 for 2 channels", frame(8, 2, false, "[1 2 3]"), "comm:system:offsetWrongLenOrDim"},
        {"vector offset, one-sample input", vectorOffsetOneSample, "comm:system:offsetNotScalar"},
        {"output mode 3, fixed-point input", fixptNoOutputType, "dspshared:system:outFixptTypeFailed"},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = boxcar_test::boxcarModel(c.setup, boxcar_test::randomSamples(c.setup, 2, 1));
        EXPECT_EQ(initializeError(*model), c.id);
        if (c.id.empty()) {
            EXPECT_EQ(model->block("box").output(0).dims, c.outputDims);
        }
    }
}

TEST(BoxcarPorts, AFrameBasedOneByOneInputIsRefused) {
    // The model is put together by hand because the source itself must be marked frame based while
    // it delivers a single sample.
    auto model = std::make_unique<sim::Model>();
    sim::SourceSpec source;
    source.re = {1, 2, 3};
    source.frameBased = true;
    model->addSource("src", source);
    model->addBlock("box", "blkboxcarsum", sim::literalParams(boxcar_test::dialog(BoxcarSetup{})));
    model->addSink("out");
    model->connect("src", 0, "box", 0);
    model->connect("box", 0, "out", 0);
    EXPECT_EQ(initializeError(*model), "comm:system:invInputdims");
}

TEST(BoxcarPorts, ATriggeredMultirateInputIsRefused) {
    // With intermediate values the output keeps the input's rate, which a triggered block can
    // follow. Without them it is slower than the input, and a block run only by its trigger has no
    // such second rate, so the model is refused.
    for (const bool intermediate : {false, true}) {
        auto model = std::make_unique<sim::Model>();
        sim::SourceSpec source;
        source.re = {1, 2, 3, 4};
        source.triggered = true;
        source.triggerSteps = {0, 2, 3};
        model->addSource("src", source);
        BoxcarSetup s;
        s.intermediate = intermediate;
        model->addBlock("box", "blkboxcarsum", sim::literalParams(boxcar_test::dialog(s)));
        model->addSink("out");
        model->connect("src", 0, "box", 0);
        model->connect("box", 0, "out", 0);
        EXPECT_EQ(initializeError(*model), intermediate ? "" : "comm:system:multRateInTrigNotAllow");
    }
}

TEST(BoxcarPorts, ComplexityThroughTheSimulator) {
    struct Case {
        const char* name;
        int dataType;
        std::string id;
    };
    // Both rows use complex input; only the data type decides. Type 5 is uint16 and is refused,
    // while double is accepted and must give a complex output as well.
    const Case cases[] = {
        {"complex unsigned fixed point", 5, "dspshared:system:unsgnFixptNotReal"},
        {"complex double", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxcarSetup s;
        s.complex = true;
        s.dataType = c.dataType;
        s.outputMode = 2;
        auto model = boxcar_test::boxcarModel(s, {1, 2}, {0, 1});
        EXPECT_EQ(initializeError(*model), c.id);
        if (c.id.empty()) {
            EXPECT_EQ(model->block("box").output(0).complexity, 1);
        }
    }
}

// A contradiction the host would refuse before asking the block.
TEST(BoxcarPorts, ComplexityContradictions) {
    struct Case {
        const char* name;
        int output;
        int input;
        std::string id;
    };
    const Case cases[] = {
        {"complex in, real out", 0, 1, "dspshared:system:outputNotComplexInCplx"},
        {"real in, complex out", 1, 0, "dspshared:system:outNotRealInReal"},
        {"real in, real out", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallbackHarness h("blkboxcarsum", boxcar_test::dialog(BoxcarSetup{}));
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeOutputComplexity(0, c.output), "");
        // Proposing the output's complexity also settles the input's. That is why the
        // contradictory rows cannot be reached by proposals alone.
        EXPECT_EQ(h.input(0).complexity, c.output);
        // Setting the field back to -1 lets the next proposal through to the block's own check,
        // with the output's complexity still in place.
        h.record().inputs.at(0).complexity = -1;  // as if the input had been open
        EXPECT_EQ(h.proposeInputComplexity(0, c.input), c.id);
    }
}

// Output types by parameter 6 for a signed 16-bit input with 12 fraction bits.
TEST(BoxcarPorts, FixedPointOutputTypeByParameter6) {
    // The type number is assigned at registration, so it is kept in a variable and not written as
    // a constant.
    const int input = sysobj::host::registerFixptType(true, 16, 12);
    struct Case {
        int mode;
        int wordLength;
        int fracLength;
        std::string id;
    };
    // Accumulator: 24 bits, 10 fraction bits (mode 0).
    const Case cases[] = {
        {0, 20, 5, ""},
        {2, 16, 12, ""},
        {4, 24, 10, ""},
        {3, 0, 0, "dspshared:system:outFixptTypeFailed"},
        {1, 0, 0, "dspshared:system:fixptOutTypeError"},
        {5, 0, 0, "dspshared:system:fixptOutTypeError"},
    };
    // For the accepted modes the expected type shows its source: mode 0 takes 20 and 5 from the
    // dialog, mode 2 repeats the input's 16 and 12, and mode 4 repeats the accumulator's 24 and
    // 10. The three sources have different lengths, so a mix-up cannot pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BoxcarSetup s;
        s.accumWordLength = 24;
        s.accumFracLength = 10;
        s.outputMode = c.mode;
        s.outputWordLength = 20;
        s.outputFracLength = 5;
        CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        // The output type is settled while the input type is being accepted, so an unusable mode
        // shows up as an error of this proposal.
        EXPECT_EQ(h.proposeInputType(0, input), c.id);
        if (c.id.empty()) {
            sysobj::host::DataTypeInfo info;
            // The output holds only a type number, which has to be resolved before its lengths can
            // be compared.
            ASSERT_TRUE(sysobj::host::findDataType(h.output(0).dataType, info));
            EXPECT_EQ(info.wordLength, c.wordLength);
            EXPECT_EQ(info.fracLength, c.fracLength);
            EXPECT_TRUE(info.isSigned);
        }
    }
}

TEST(BoxcarPorts, FixedPointTypesPropagateBack) {
    // The word and fraction lengths equal those set in the dialog below, so mode 0 has nothing to
    // object to.
    const int type = sysobj::host::registerFixptType(true, 20, 5);
    struct Case {
        int outputMode;
        int accumMode;
        int expectedInput;  // -1: left open
        std::string id;
    };
    // The input can be inferred only where the output follows from it: directly in mode 2, or
    // through the accumulator when output mode 4 meets accumulator mode 2. With accumulator mode 0
    // the lengths come from the dialog and tell nothing about the input, so it stays open without
    // an error.
    const Case cases[] = {
        {2, 0, type, ""},
        {4, 2, type, ""},
        {4, 0, -1, ""},
        {0, 0, -1, ""},  // 20 and 5 as the dialog says
        {3, 0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputMode);
        BoxcarSetup s;
        s.outputMode = c.outputMode;
        s.accumMode = c.accumMode;
        s.outputWordLength = 20;
        s.outputFracLength = 5;
        CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(h.proposeOutputType(0, type), c.id);
        EXPECT_EQ(h.input(0).dataType, c.expectedInput);
    }
    BoxcarSetup mismatch;
    mismatch.outputMode = 0;
    // The dialog now says 18 bits while the proposed type has 20, so mode 0 must refuse it and not
    // adopt either length.
    mismatch.outputWordLength = 18;
    CallbackHarness h("blkboxcarsum", boxcar_test::dialog(mismatch));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    EXPECT_EQ(h.proposeOutputType(0, type), "dspshared:system:backPropFixptMismatchSpec");
}

TEST(BoxcarPorts, DefaultTypes) {
    // With nothing proposed, both ports fall back to type 0, double.
    CallbackHarness open("blkboxcarsum", boxcar_test::dialog(BoxcarSetup{}));
    ASSERT_EQ(open.registerAndCheck(), "");
    open.beginPropagation();
    EXPECT_EQ(open.setDefaultTypes(), "");
    EXPECT_EQ(open.input(0).dataType, 0);
    EXPECT_EQ(open.output(0).dataType, 0);

    CallbackHarness typed("blkboxcarsum", boxcar_test::dialog(BoxcarSetup{}));
    ASSERT_EQ(typed.registerAndCheck(), "");
    typed.beginPropagation();
    // Accepting int16 at the output alone is no error yet, because the input may still get its
    // type from its own side.
    ASSERT_EQ(typed.proposeOutputType(0, 4), "");  // int16
    // Once defaults are asked for, the input can no longer be settled to suit the int16 output,
    // and the block reports this instead of giving it double.
    EXPECT_EQ(typed.setDefaultTypes(), "dspshared:system:fixptTypeBackPropError");
}

TEST(BoxcarPorts, OutputDimensionsPropagateBack) {
    struct Case {
        bool intermediate;
        std::vector<int> output;
        int frame;
        std::string id;
        std::vector<int> input;
    };
    // With N = 4, 2 output rows stand for 2 x 4 = 8 input rows, while intermediate values keep the
    // 8 rows as they are. Three channels of one sample are no valid output when intermediate
    // values are on.
    const Case cases[] = {
        {false, {2, 2}, 1, "", {8, 2}},
        {true, {8, 2}, 1, "", {8, 2}},
        {false, {1, 1}, 0, "", {1, 1}},
        {false, {1, 1}, 1, "", {4, 1}},
        {true, {1, 3}, 0, "comm:system:dumpOffInvOutDims", {}},
    };
    for (const Case& c : cases) {
        BoxcarSetup s;
        s.N = 4;
        s.intermediate = c.intermediate;
        CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        // The frame setting has to come before the dimensions, because a 1 x 1 output is
        // ambiguous: it stands for a 1 x 1 input without frames, and for 4 x 1 with them.
        ASSERT_EQ(h.proposeFrame(0, c.frame), "");
        EXPECT_EQ(h.proposeOutputDims(0, c.output), c.id);
        // A refused proposal has no input size to compare.
        if (c.id.empty()) {
            EXPECT_EQ(h.input(0).dims, c.input);
        }
    }
}

TEST(BoxcarPorts, RatesOfThePorts) {
    BoxcarSetup s;
    s.N = 4;
    CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // The one-sample shape is fixed first, since the periods expected below hold for an input of
    // that shape.
    ASSERT_EQ(h.proposeInputDims(0, {1, 1}), "");
    EXPECT_EQ(h.proposeInputSampleTime(0, 0.25, 0.0), "");
    // Four input samples of 0.25 make one output period: 4 x 0.25 = 1.0.
    EXPECT_EQ(h.output(0).period, 1.0);
    EXPECT_EQ(h.proposeOutputSampleTime(0, 2.0, 0.0), "");
    // The same rule read backwards: 2.0 / 4 = 0.5, which replaces the 0.25 proposed before.
    EXPECT_EQ(h.input(0).period, 0.5);
    // A period of zero means continuous time, in which there are no samples to count up to N.
    EXPECT_EQ(h.proposeInputSampleTime(0, 0.0, 0.0), "dspshared:system:sampTimeNotDiscreteNonConst");
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(BoxcarPorts, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = boxcar_test::dialog(BoxcarSetup{});
    // The guards start from an accepted 8 x 1 input. Both ports are then tried with too many
    // dimensions, and input 0 with a variable size.
    const ShapeGuardCase guards{"blkboxcarsum", params, {{Side::input, 0}, {8, 1}},
                                {{Side::input, 0}, {Side::output, 0}}, 8, {0}};
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // faults that were found.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
