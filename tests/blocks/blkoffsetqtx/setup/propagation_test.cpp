// Port dimensions, data types, sample times and work vectors of the
// modulator through its exported callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oqpsk_mod_harness.h"
#include "sim/model.h"
#include "sim/model_file.h"
#include "velshared/datatypes.h"

namespace {

const OqpskModParams kBits;
// Differs from kBits only in the input form. Both keep the default single rate and double output,
// and tests copy them before changing a field.
const OqpskModParams kInts = OqpskModParams().set(0, "2");

// A proposal at one port and the dimensions the other port must then have. The frame flag goes to
// the input even when the dimensions are proposed at the output. With an error expected, partner
// is left empty and is not compared.
struct DimsCase {
    std::string name;
    OqpskModParams params;
    int frame;
    bool atOutput;            // propose to the output first
    std::vector<int> dims;    // proposed
    std::string error;
    std::vector<int> partner;  // the other port's dimensions
};

// Each symbol gives two samples. In single-rate mode 4 integers become 8 samples, and 6 bits are 3
// symbols and so 6 samples again. In multirate mode a step takes one symbol, as one integer or two
// bits, and the output stays one sample wide. Rate options 3 follows the frame flag: frame-based
// input of 3 gives 6, sample-based input of 1 gives 1.
std::vector<DimsCase> dimsCases() {
    const OqpskModParams multiBits = OqpskModParams(kBits).set(2, "2");
    const OqpskModParams multiInts = OqpskModParams(kInts).set(2, "2");
    return {
        {"bits, length 6", kBits, 1, false, {6, 1}, "", {6, 1}},
        {"bits, length 5", kBits, 1, false, {5, 1}, "comm:system:bitInSglRtInLenNotEven", {}},
        {"integers, length 4", kInts, 1, false, {4, 1}, "", {8, 1}},
        {"integers, 1-D", kInts, 1, false, {4}, "", {8}},
        {"output 8 gives integers 4", kInts, 1, true, {8, 1}, "", {4, 1}},
        {"output 8 gives bits 8", kBits, 1, true, {8, 1}, "", {8, 1}},
        {"output of odd length", kInts, 1, true, {7, 1}, "comm:system:sglRtOutLenNotEven", {}},
        {"multirate bits, width 2", multiBits, 0, false, {2, 1}, "", {1, 1}},
        {"multirate bits, width 1", multiBits, 0, false, {1, 1}, "comm:system:bitInMulRtInLenNot2", {}},
        {"multirate integers, width 1", multiInts, 0, false, {1}, "", {1}},
        {"multirate integers, width 2", multiInts, 0, false, {2, 1}, "comm:system:intInMulRtInNotScl", {}},
        {"multirate output 1 gives bits 2", multiBits, 0, true, {1, 1}, "", {2, 1}},
        {"multirate output of width 2", multiInts, 0, true, {2, 1}, "comm:system:mulRtOutNotScl", {}},
        {"rate options 3, frame-based", OqpskModParams(kInts).set(2, "3"), 1, false, {3, 1}, "", {6, 1}},
        {"rate options 3, sample-based", OqpskModParams(kInts).set(2, "3"), 0, false, {1, 1}, "", {1, 1}},
        {"two columns", kInts, 1, false, {4, 2}, "dspshared:system:multChanNotSupport", {}},
        {"two output columns", kInts, 1, true, {4, 2}, "dspshared:system:multChanNotSupport", {}},
        {"multirate, frame-based input", multiInts, 1, false, {1, 1}, "dspshared:system:inNotSampForMultiRate", {}},
    };
}

class Dims : public ::testing::TestWithParam<int> {};

// The parameter is an index into the table, and the row's name is added to failure messages by the
// trace.
TEST_P(Dims, Propagation) {
    const DimsCase c = dimsCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    OqpskModBlock b(c.params);
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    std::string error = b.proposeFrame(0, c.frame);
    // An error from the frame proposal is kept and the dimensions are then not proposed, so the
    // expected id may come from either step.
    if (error.empty()) {
        error = c.atOutput ? b.proposeOutputDims(0, c.dims) : b.proposeInputDims(0, c.dims);
    }
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
        EXPECT_EQ(c.atOutput ? b.input(0).dims : b.output(0).dims, c.partner);
    }
}

// The range is taken from the table's size, so a row added to dimsCases is run without a change
// here.
INSTANTIATE_TEST_SUITE_P(Cases, Dims, ::testing::Range(0, static_cast<int>(dimsCases().size())));

// A sink that carries its dimensions and type: 8 samples back-propagated
// give an integer input of 4 (and a bit input of 8); the int16 type
// reaches the output.
TEST(OqpskModPropagation, TypedSinkSizesTheInput) {
    for (const char* form : {"2", "1"}) {
        SCOPED_TRACE(form);
        sim::Model model("model");
        // The sink must speak first: the modulator has no source in this model, so its input size
        // can come only from what is proposed at its output.
        model.setProposalOrder(sim::ProposalOrder::outputsFirst);
        sim::SinkSpec sink;
        sink.dims = {8, 1};
        sink.dataType = 4;
        sink.complexity = 1;
        // Type code -1 leaves the output type open. With the default code 0 the type would be
        // fixed by the dialog and could not be taken from the sink.
        model.addBlock("tx", "blkoffsetqtx", sim::literalParams(OqpskModParams().set(0, form).set(3, "-1").list()));
        model.addSink("snk", sink);
        model.connect("tx", 0, "snk", 0);
        // Stops after propagation, as only dimensions and types are looked at and no step has to
        // run.
        model.initializeThrough(sim::Stage::propagation);
        // Eight samples are four symbols, which makes 4 integers or 8 bits at the input.
        EXPECT_EQ(model.block("tx").input(0).dims, (std::vector<int>{std::string(form) == "2" ? 4 : 8, 1}));
        EXPECT_EQ(model.block("tx").output(0).dataType, 4);
    }
}

// With nothing proposed the block falls back to one symbol, and one integer gives two samples.
TEST(OqpskModPropagation, DefaultDimensionsAreOneInteger) {
    OqpskModBlock b(kInts);
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.setDefaultDims(), "");
    EXPECT_EQ(b.output(0).dims, (std::vector<int>{2, 1}));
}

// An input type and the id of its refusal. A nonzero wordLength takes precedence, and builtIn is
// then ignored.
struct TypeCase {
    std::string name;
    bool bits;
    int wordLength;  // 0: the built-in type below; else unsigned fixed point, fraction length 0
    int builtIn;
    std::string error;
};

// An integer symbol runs from 0 to 3, so an unsigned fixed-point integer input must have exactly 2
// bits: 1 and 3 are both refused. Bit input takes 1 bit, boolean or a plain integer type such as
// uint32, but not 2-bit fixed point.
TEST(OqpskModPropagation, InputTypes) {
    const TypeCase cases[] = {
        {"bits, boolean", true, 0, 8, ""},
        {"bits, ufix1", true, 1, 0, ""},
        {"bits, ufix2", true, 2, 0, "comm:system:inDataTypeWrongForBit"},
        {"bits, uint32", true, 0, 7, ""},
        {"integers, ufix2", false, 2, 0, ""},
        {"integers, ufix1", false, 1, 0, "comm:system:inDataTypeWrongForInt"},
        {"integers, boolean", false, 0, 8, "comm:system:inDataTypeWrongForInt"},
        {"integers, single", false, 0, 1, ""},
        {"integers, int8", false, 0, 2, ""},
        {"integers, ufix3", false, 3, 0, "comm:system:inDataTypeWrongForInt"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        OqpskModBlock b(c.bits ? kBits : kInts);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        const int type = c.wordLength == 0
                             ? c.builtIn
                             : VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(b.block(), 0, c.wordLength, 0, 2);
        EXPECT_EQ(b.proposeInputType(0, type), c.error);
    }
}

// The samples have negative parts, so unsigned types and boolean are refused at the output, while
// floating point and signed types pass, a 12-bit fixed-point type among them.
TEST(OqpskModPropagation, OutputTypes) {
    struct Row {
        int isSigned;
        int wordLength;  // 0: built-in `type`
        int type;
        std::string error;
    };
    const Row rows[] = {
        {1, 0, 0, ""}, {1, 0, 1, ""}, {1, 0, 2, ""}, {1, 0, 6, ""},
        {1, 0, 3, "comm:system:outDataTypeNotFloatSFixpt"}, {1, 0, 8, "comm:system:outDataTypeNotFloatSFixpt"},
        {1, 12, 0, ""}, {0, 12, 0, "comm:system:outDataTypeNotFloatSFixpt"},
    };
    for (const Row& r : rows) {
        // The output type must be inherited, or the dialog's own type would decide and not the
        // proposal.
        OqpskModBlock b(OqpskModParams().set(3, "-1"));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        const int type = r.wordLength == 0
                             ? r.type
                             : VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(b.block(), r.isSigned, r.wordLength, 10, 2);
        SCOPED_TRACE(type);
        EXPECT_EQ(b.proposeOutputType(0, type), r.error);
    }
}

// With no neighbour to give a type, the input becomes double, and the output becomes double or,
// under override 2, single. Override 3 is refused with an error, yet both ports still read as
// double afterwards.
TEST(OqpskModPropagation, DefaultTypesFollowTheOverride) {
    const struct {
        int override;
        int output;
        std::string error;
    } rows[] = {{0, 0, ""}, {2, 1, ""}, {3, 0, "dspshared:system:scaledDoublesNotSupported"}};
    for (const auto& r : rows) {
        OqpskModBlock b(OqpskModParams().set(3, "-1"));
        b.settings().dataTypeOverride = r.override;
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.setDefaultTypes(), r.error);
        EXPECT_EQ(b.input(0).dataType, 0);
        EXPECT_EQ(b.output(0).dataType, r.output);
    }
}

// A sample time proposed at one port and the period the other port must get. The partner's period
// is compared only when no error is expected, so the 0.0 in refused rows has no meaning.
struct RateCase {
    std::string name;
    bool multirate;
    bool atInput;
    double period;
    double offset;
    std::string error;
    double partnerPeriod;
};

class SampleTimes : public ::testing::TestWithParam<RateCase> {};

// A multirate block gives one symbol's two samples one after the other, so the output period is
// half the input's: 2e-3 in gives 1e-3 out, and 1e-3 at the output gives 2e-3 back. Single-rate
// keeps the period, as both samples leave in the same step.
TEST_P(SampleTimes, Proposal) {
    const RateCase c = GetParam();
    SCOPED_TRACE(c.name);
    OqpskModBlock b(OqpskModParams(kInts).set(2, c.multirate ? "2" : "1"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    const std::string error = c.atInput ? b.proposeInputSampleTime(0, c.period, c.offset)
                                        : b.proposeOutputSampleTime(0, c.period, c.offset);
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
        // Comparing doubles for equality is sound here, because halving or doubling changes only
        // the binary exponent.
        EXPECT_EQ(c.atInput ? b.output(0).period : b.input(0).period, c.partnerPeriod);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleTimes,
    ::testing::Values(RateCase{"multirate input 2e-3", true, true, 2e-3, 0.0, "", 1e-3},
                      RateCase{"multirate output 1e-3", true, false, 1e-3, 0.0, "", 2e-3},
                      RateCase{"single-rate input", false, true, 2e-3, 0.0, "", 2e-3},
                      RateCase{"multirate zero period", true, true, 0.0, 0.0,
                               "dspshared:system:sampTimeNotDiscreteNonConst", 0.0},
                      RateCase{"multirate triggered output", true, false, -1.0, -1.0,
                               "comm:system:multRateNotSupTrigSubSys", 0.0}));

// A single-rate block accepts both proposals and refuses them later, in mdlInitializeSampleTimes.
// A multirate block differs: it turns a zero period down at the proposal itself.
TEST(OqpskModSampleTimes, NonzeroOffsetAndZeroPeriodAreRefused) {
    OqpskModBlock offset;
    ASSERT_EQ(offset.registerAndCheck(), "");
    offset.beginPropagation();
    ASSERT_EQ(offset.proposeInputSampleTime(0, 1.0, 0.5), "");
    EXPECT_EQ(offset.call("mdlInitializeSampleTimes"), "dspshared:system:sampleTimeOffsetNotZero");
    OqpskModBlock zero;
    ASSERT_EQ(zero.registerAndCheck(), "");
    zero.beginPropagation();
    ASSERT_EQ(zero.proposeInputSampleTime(0, 0.0, 0.0), "");
    EXPECT_EQ(zero.call("mdlInitializeSampleTimes"), "dspshared:system:sampleTimeNotDiscrete");
}

// The work vectors expected for one rate setting, in the order of the record, with two flags that
// the work widths leave there.
struct WorkCase {
    std::string name;
    OqpskModParams params;
    int frame;
    int width;
    std::vector<std::string> names;
    std::vector<int> widths;
    bool multipleInstances;
    bool frameUpgradeWarning;
};

// Single-rate needs just one complex value in lookup. Multirate holds two and adds the two-element
// idx, and multiple instances are then no longer allowed. Rate options 3 with sample-based input
// behaves as multirate and also raises the frame-upgrade warning.
TEST(OqpskModWorkVectors, NamesWidthsAndModmap) {
    const WorkCase cases[] = {
        {"single-rate", kInts, 1, 4, {"lookup"}, {1}, true, false},
        {"multirate", OqpskModParams(kInts).set(2, "2"), 0, 1, {"lookup", "idx"}, {2, 2}, false, false},
        {"rate options 3, sample-based", OqpskModParams(kInts).set(2, "3"), 0, 1, {"lookup", "idx"}, {2, 2}, false,
         true},
    };
    for (const WorkCase& c : cases) {
        SCOPED_TRACE(c.name);
        OqpskModBlock b(c.params);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // The frame flag comes before the dimensions because rate options 3 uses it to choose
        // between single-rate and multirate sizes.
        ASSERT_EQ(b.proposeFrame(0, c.frame), "");
        ASSERT_EQ(b.proposeInputType(0, 0), "");
        ASSERT_EQ(b.proposeInputDims(0, {c.width, 1}), "");
        ASSERT_EQ(b.setWorkWidths(), "");
        std::vector<std::string> names;
        std::vector<int> widths;
        for (const auto& d : b.record().dworks) {
            names.push_back(d.name);
            widths.push_back(d.width);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(b.dwork(0).complexity, 1);
        EXPECT_EQ(b.dwork(0).dataType, 0);
        // A single-rate block has no second vector to look at. Type 2 is int8, which the lifecycle
        // tests rely on when they cast the idx buffer.
        if (names.size() > 1) {
            EXPECT_EQ(b.dwork(1).dataType, 2);
            EXPECT_EQ(b.dwork(1).complexity, 0);
        }
        EXPECT_EQ(b.record().rtps.at(0).name, "modmap");
        EXPECT_EQ(b.record().multipleExecInstances, c.multipleInstances);
        EXPECT_EQ(b.record().warnForFrameUpgrade, c.frameUpgradeWarning);
    }
}

}  // namespace
