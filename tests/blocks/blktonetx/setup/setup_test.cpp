// The FSK modulator's set-up, as tables: the checks, the ports, the rates
// and sample times, the data types and the work vectors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fsk_mod_harness.h"

namespace {

using Dims = std::vector<int>;

// Starts from the defaults and replaces one literal. The result is a fresh copy, so a test can
// chain further set calls on it without changing a shared parameter set.
FskModParams with(int index, const std::string& literal) {
    return FskModParams().set(index, literal);
}

// Each case builds its own block, so a refused parameter cannot leak into the next case. The
// string returned by registerAndCheck is the error identifier, and an empty one means the
// parameters were accepted.
TEST(FskModChecks, TableOfCases) {
    struct Case {
        const char* what;
        FskModParams params;
        std::string error;
    };
    const std::string checker = "velshared:system:paramCheckFailed";
    const std::string mary = "comm:system:maryWrongTypeOrVal";
    // The limit on M depends on the input type and the ordering. Bit input needs a power of two,
    // so 6 fails and 8 passes; integer input takes 6 or 5 in binary ordering, but Gray ordering
    // refuses 5 under its own identifier. M of 2147483648 is one above the largest 32-bit signed
    // integer and has an identifier separate from the one for 1 and 2.5.
    const Case cases[] = {
        {"defaults", FskModParams(), ""},
        {"bits, M 6", with(0, "6"), checker},
        {"bits, M 8", with(0, "8"), ""},
        {"integers, M 6", with(0, "6").set(1, "2"), ""},
        {"integers, M 1", with(0, "1").set(1, "2"), mary},
        {"integers, M 2.5", with(0, "2.5").set(1, "2"), mary},
        {"integers, M 2^31", with(0, "2147483648").set(1, "2"), "comm:system:maryTooLarge"},
        {"integers Gray, M 5", with(0, "5").set(1, "2").set(2, "2"), "comm:system:grayMNotPow2"},
        {"integers binary, M 5", with(0, "5").set(1, "2"), ""},
        {"integers Gray, M 8", with(0, "8").set(1, "2").set(2, "2"), ""},
        {"delta f 0", with(3, "0"), checker},
        {"N 0", with(5, "0"), checker},
        {"N 1.5", with(5, "1.5"), checker},
        {"N 1", with(5, "1"), ""},
        {"input type 3", with(1, "3"), "velshared:system:popupParamInvalid"},
        {"phase type 3", with(4, "3"), "velshared:system:popupParamInvalid"},
        {"rate option 4", with(6, "4"), "velshared:system:popupParamInvalid"},
        {"output type 3", with(7, "3"), "velshared:system:popupParamInvalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FskModBlock b(c.params);
        EXPECT_EQ(b.registerAndCheck(), c.error);
    }
}

// Checks first what a default block declares about itself, then how the output type follows from
// parameter 7 together with the model's data type override.
TEST(FskModSizing, PortsSettingsAndOverride) {
    FskModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    EXPECT_EQ(b.input(0).complexity, 0);
    EXPECT_EQ(b.output(0).complexity, 1);
    // The option word is compared whole, so adding or dropping a single flag in the block fails
    // here.
    EXPECT_EQ(b.record().options, 0x25281002u);
    EXPECT_EQ(b.record().numSampleTimes, -1);
    EXPECT_TRUE(b.record().orvcg);
    for (const char* callback : {"zabFunction", "mdlSetDefaultPortDataTypes", "mdlSetOutputPortDataType",
                                 "mdlInitializeSampleTimes", "mdlTerminate"}) {
        EXPECT_TRUE(b.exports(callback)) << callback;
    }
    struct Case {
        const char* popup;
        int overrideFlag;
        int type;
        std::string error;
    };
    // Flag 0 leaves the choice to the popup: "1" gives type 0 (double) and "2" gives type 1
    // (single). Flag 1 forces double and flag 2 forces single whatever the popup says, which is
    // why both popups appear with each. Flag 3 is refused and the output type stays at -1, meaning
    // not set.
    const Case cases[] = {{"1", 0, 0, ""}, {"2", 0, 1, ""}, {"1", 1, 0, ""}, {"2", 1, 0, ""}, {"1", 2, 1, ""},
                          {"2", 2, 1, ""}, {"2", 3, -1, "dspshared:system:scaledDoublesNotSupported"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + "/" + std::to_string(c.overrideFlag));
        FskModBlock o(with(7, c.popup));
        // The override has to be in place before initializeSizes, because that call resolves the
        // output type from it.
        o.settings().dataTypeOverride = c.overrideFlag;
        EXPECT_EQ(o.initializeSizes(), c.error);
        EXPECT_EQ(o.output(0).dataType, c.type);
        EXPECT_TRUE(o.record().orvcg);
    }
}

// Proposes dimensions on one port and looks at both ports afterwards: an accepted proposal also
// fixes the other port, while a refused one stays on its own port and leaves the other empty.
TEST(FskModPorts, Dimensions) {
    struct Case {
        const char* what;
        FskModParams params;
        std::function<std::string(FskModBlock&)> propose;
        std::string error;
        Dims input0;
        Dims output0;
    };
    // The inner lambda holds its own copy of the dimensions, since it is stored in the case table
    // and runs after this helper has returned.
    auto in = [](Dims d) { return [d](FskModBlock& b) { return b.proposeInputDims(0, d); }; };
    auto out = [](Dims d) { return [d](FskModBlock& b) { return b.proposeOutputDims(0, d); }; };
    const FskModParams bits8 = with(0, "8");
    // Copies the const set first, because set changes the object it is called on.
    const FskModParams bits8Multi = FskModParams(bits8).set(6, "2");
    const FskModParams ints8Multi = FskModParams(bits8Multi).set(1, "2");
    // M 8 takes 3 bits per symbol and N is 4. In single-rate mode 12 bits are 4 symbols and give
    // 16 samples, and an output of 16 leads back to 12 bits; 10 is a multiple of neither 3 nor 4,
    // so it fails from both sides. In multirate mode a hit carries one symbol in and one sample
    // out, so the input must be 3 bits or one integer and the output one sample.
    const Case cases[] = {
        {"12 bits, M 8", bits8, in({12, 1}), "", {12, 1}, {16, 1}},
        {"12 bits, 1-D", bits8, in({12}), "", {12}, {16}},
        {"10 bits", bits8, in({10, 1}), "comm:system:bitInSglRtInLenNotMultBitsSym", {10, 1}, {}},
        {"a 1x4 row", bits8, in({1, 4}), "dspshared:system:multChanNotSupport", {1, 4}, {}},
        {"output 16", bits8, out({16, 1}), "", {12, 1}, {16, 1}},
        {"output 10", bits8, out({10, 1}), "comm:system:sglRtOutLenNotMulSampSym", {}, {10, 1}},
        {"multirate bits 3", bits8Multi, in({3, 1}), "", {3, 1}, {1, 1}},
        {"multirate bits 2", bits8Multi, in({2, 1}), "comm:system:bitInMulRtInLenNotBitsSym", {2, 1}, {}},
        {"multirate integers 1", ints8Multi, in({1}), "", {1}, {1}},
        {"multirate integers 2", ints8Multi, in({2}), "comm:system:intInMulRtInNotScl", {2}, {}},
        {"multirate output 2", bits8Multi, out({2, 1}), "comm:system:mulRtOutNotScl", {}, {2, 1}},
        {"multirate output 1", bits8Multi, out({1, 1}), "", {3, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FskModBlock b(c.params);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(c.propose(b), c.error);
        EXPECT_EQ(b.input(0).dims, c.input0);
        EXPECT_EQ(b.output(0).dims, c.output0);
    }
}

TEST(FskModPorts, FrameSizeBeyond32BitsIsRefused) {
    // This N passes the parameter check below, so the refusal must come later, once the number of
    // input rows is known.
    FskModBlock b(with(5, "2147483648"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputDims(0, {2, 1}), "comm:system:frameSizeTooLarge");
    // Two symbols of 2^31 samples each.
    EXPECT_EQ(b.firstErrorValues(),
              "input 0 has 2 rows, parameter 5 is 2147483648: output 0 would have more than 2147483647 rows");
    // the output rate takes the count as the most a sample rate can be
    // divided by, 2^31 - 1: a symbol period of as many steps gives the
    // model a base step, and the widths are what is refused
    FskModSource source;
    // Sample-based multirate output is one sample per hit, so the port dimensions stay small and
    // the limit is reached in the work vectors instead: one symbol of 2147483648 samples is one
    // more than a 32-bit signed width can hold.
    source.frameBased = false;
    source.period = 2147483647.0;
    auto model = buildFskModel(with(5, "2147483648").set(6, "2"), source);
    EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "comm:system:sizeAboveBlockLimit");
}

TEST(FskModPorts, DataTypes) {
    struct Case {
        const char* input;
        int type;
        std::string error;
    };
    const std::string bitMsg = "comm:system:inDataTypeNotDblBoolWhenBit";
    const std::string intMsg = "comm:system:inDataTypeNotDblIntWhenInt";
    // Bit input takes double (0) and boolean (8). Integer input takes those as well as integer
    // types such as int8 (2) and uint32 (7). Single (1) is refused in both modes, each with its
    // own message.
    const Case cases[] = {{"1", 0, ""},     {"1", 8, ""},     {"1", 1, bitMsg}, {"1", 5, bitMsg}, {"2", 0, ""},
                          {"2", 5, ""},     {"2", 8, ""},     {"2", 2, ""},     {"2", 7, ""},     {"2", 1, intMsg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + "/" + std::to_string(c.type));
        FskModBlock b(with(1, c.input));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.proposeInputType(0, c.type), c.error);
    }
}

// In single-rate mode the period passes through unchanged. In multirate mode the output period is
// the input period divided by N: with N 4, an input period of 1 gives 0.25, and an output period
// of 0.5 leads back to 2. A refused input period is still recorded on the input, while the output
// keeps -1.
TEST(FskModRates, SampleTimes) {
    struct Case {
        const char* what;
        FskModParams params;
        bool fromOutput;
        double period;
        std::string error;
        double in;
        double out;
    };
    const FskModParams multi = with(6, "2");
    const Case cases[] = {
        {"single-rate", FskModParams(), false, 2.0, "", 2.0, 2.0},
        {"multirate", multi, false, 1.0, "", 1.0, 0.25},
        {"multirate from the output", multi, true, 0.5, "", 2.0, 0.5},
        {"multirate zero", multi, false, 0.0, "dspshared:system:sampTimeNotDiscreteNonConst", 0.0, -1.0},
        {"triggered", FskModParams(), false, -1.0, "comm:system:triggSampTimeNotAllowed", -1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FskModBlock b(c.params);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // A triggered sample time is the pair -1 and -1, so the offset has to follow the period;
        // the discrete cases use offset 0.
        const double offset = c.period == -1.0 ? -1.0 : 0.0;
        EXPECT_EQ(c.fromOutput ? b.proposeOutputSampleTime(0, c.period, offset)
                               : b.proposeInputSampleTime(0, c.period, offset),
                  c.error);
        EXPECT_EQ(b.input(0).period, c.in);
        EXPECT_EQ(b.output(0).period, c.out);
    }
}

// Runs the rate rules inside whole models, where the solver mode and the frame mode of the signal
// also count.
TEST(FskModRates, InModels) {
    struct Case {
        const char* what;
        FskModParams params;
        FskModSource source;
        int solverMode;
        sim::Stage stage;
        std::string error;
    };
    FskModSource triggered;
    triggered.triggered = true;
    FskModSource sampleBased;
    sampleBased.frameBased = false;
    FskModSource offset;
    offset.period = 1.0;
    // The two multirate cases differ in solver mode: 2 is refused by the time the work widths are
    // set, and 0 gets through to the initial conditions without an error.
    const Case cases[] = {
        {"triggered", FskModParams(), triggered, 0, sim::Stage::workWidths, "comm:system:triggSampTimeNotAllowed"},
        {"multirate multitasking", with(6, "2"), sampleBased, 2, sim::Stage::workWidths,
         "comm:system:taskingNotSingle"},
        {"multirate single-tasking", with(6, "2"), sampleBased, 0, sim::Stage::initialConditions, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = buildFskModel(c.params, c.source);
        model->settings().solverMode = c.solverMode;
        EXPECT_EQ(errorThrough(*model, c.stage), c.error);
    }
    // Rate option 3 follows the frame mode; sample-based input is multirate
    // and the frame-upgrade warning is given.
    auto model = buildFskModel(with(6, "3"), sampleBased);
    ASSERT_EQ(errorThrough(*model, sim::Stage::initialConditions), "");
    // An input period of 1 divided by N 4, which shows that option 3 chose multirate for this
    // input.
    EXPECT_EQ(model->block("fsk").output(0).period, 0.25);
    int upgrades = 0;
    // Counts the matches instead of stopping at the first, so a warning given twice fails the test
    // too.
    for (const auto& w : model->warnings()) upgrades += w.message.id == "host:system:frameUpgrade" ? 1 : 0;
    EXPECT_EQ(upgrades, 1);
}

// Calls the callback directly on ports whose sample times were just proposed. The results of the
// proposals are not looked at, because the subject is what the callback makes of the times stored
// on the ports.
TEST(FskModRates, InitializeSampleTimesChecksTheResolvedRates) {
    FskModBlock zero;
    ASSERT_EQ(zero.registerAndCheck(), "");
    zero.beginPropagation();
    zero.proposeInputSampleTime(0, 0.0, 0.0);
    EXPECT_EQ(zero.call("mdlInitializeSampleTimes"), "dspshared:system:sampleTimeNotDiscrete");
    FskModBlock offset;
    ASSERT_EQ(offset.registerAndCheck(), "");
    offset.beginPropagation();
    offset.proposeInputSampleTime(0, 1.0, 0.5);
    EXPECT_EQ(offset.call("mdlInitializeSampleTimes"), "dspshared:system:sampleTimeOffsetNotZero");
    // The inheritance rule is still 0 after the refusal; it becomes 2 in the accepted case below,
    // so a change that sets it ahead of the offset check fails here.
    EXPECT_EQ(offset.record().inheritanceRule, 0);
    FskModBlock fine;
    ASSERT_EQ(fine.registerAndCheck(), "");
    fine.beginPropagation();
    fine.proposeInputSampleTime(0, 1.0, 0.0);
    EXPECT_EQ(fine.call("mdlInitializeSampleTimes"), "");
    EXPECT_EQ(fine.record().inheritanceRule, 2);
}

TEST(FskModWorkVectors, WidthsTypesAndInstances) {
    struct Case {
        const char* what;
        FskModParams params;
        int frame;
        std::vector<int> widths;
        int type;
    };
    // The widths are symbols per frame, symbols times N, stored phases, M and 1. Three integers
    // with N 4 give 3 and 12; 12 bits at M 8 are 4 symbols and give 4 and 16. Discontinuous phase
    // keeps one phase per tone, here 6, and continuous phase keeps a single running one.
    const Case cases[] = {
        {"M 6 integers, discontinuous", with(0, "6").set(1, "2").set(4, "2"), 3, {3, 12, 6, 6, 1}, 0},
        {"M 6 integers, continuous, single", with(0, "6").set(1, "2").set(7, "2"), 3, {3, 12, 1, 6, 1}, 1},
        {"M 8 bits", with(0, "8"), 12, {4, 16, 1, 8, 1}, 0},
    };
    const char* names[] = {"inputLookup", "outputLookup", "FSKModPhase", "FSKModPhInc", "outputIdx"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FskModSource source;
        source.frameSize = c.frame;
        auto model = buildFskModel(c.params, source);
        // Must come before the vectors are read, since their widths are set by this stage.
        ASSERT_EQ(errorThrough(*model, sim::Stage::workWidths), "");
        const sim::Block& b = model->block("fsk");
        ASSERT_EQ(b.numDWorks(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(b.dwork(i).name, names[i]);
            EXPECT_EQ(b.dwork(i).width, c.widths[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(b.dwork(i).usage, 1);
            EXPECT_EQ(b.dwork(i).orvIdentifier, names[i]);
        }
        // The tone lookup and the output index are int32 (6) whatever the output precision.
        EXPECT_EQ(b.dwork(0).dataType, 6);
        EXPECT_EQ(b.dwork(4).dataType, 6);
        EXPECT_EQ(b.dwork(1).complexity, 1);
        // Samples, phases and increments share the output's type, so choosing single output
        // changes the three together.
        for (int i : {1, 2, 3}) EXPECT_EQ(b.dwork(i).dataType, c.type);
        EXPECT_FALSE(b.record()->multipleExecInstances);
    }
}

}  // namespace
