// Port dimensions, frame data, data types, sample times and work vectors of
// the demodulator through its exported callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oqpsk_demod_harness.h"

namespace {

const std::string kEvenLen = "comm:system:inNotColVecEvenLen";
const std::string kMulRtNotScalar = "comm:system:mulRtInNotScl";

// An empty error means the proposals must succeed; only then is outDims compared, so refused rows
// leave it empty.
struct DimsCase {
    std::string name;
    OqpskParams params;
    int frame;                // proposed frame data
    std::vector<int> inDims;  // proposed input dimensions; empty: the default proposal
    std::string error;
    std::vector<int> outDims;
};

// Single-rate input carries two samples per symbol, so 8 rows are 4 symbols and give 8 bits or 4
// integers; an odd row count is refused. Multirate input is one sample per hit and gives one whole
// symbol, 2 bits or 1 integer. With rate options 3 the framing decides: a frame of 4 gives 4 bits,
// a sample-based scalar gives 2.
std::vector<DimsCase> dimsCases() {
    const OqpskParams ints = OqpskParams().set(0, "2");
    const OqpskParams multi = OqpskParams().set(2, "2");
    return {
        {"single-rate bits", {}, 1, {8, 1}, "", {8, 1}},
        {"single-rate integers", ints, 1, {8, 1}, "", {4, 1}},
        {"single-rate 1-D", {}, 1, {6}, "", {6}},
        {"single-rate odd rows", {}, 1, {3, 1}, kEvenLen, {}},
        {"single-rate scalar", {}, 1, {1, 1}, kEvenLen, {}},
        {"multirate bits", multi, 0, {1, 1}, "", {2, 1}},
        {"multirate integers", OqpskParams(multi).set(0, "2"), 0, {1, 1}, "", {1, 1}},
        {"multirate 1-D", multi, 0, {1}, "", {2}},
        {"multirate default proposal", multi, 0, {}, kMulRtNotScalar, {}},
        {"multirate frame-based input", multi, 1, {1, 1}, "dspshared:system:inNotSampForMultiRate", {}},
        {"rate options 3, frame-based", OqpskParams().set(2, "3"), 1, {4, 1}, "", {4, 1}},
        {"rate options 3, sample-based", OqpskParams().set(2, "3"), 0, {1, 1}, "", {2, 1}},
        {"two columns", {}, 1, {4, 2}, "dspshared:system:multChanNotSupport", {}},
    };
}

class Dims : public ::testing::TestWithParam<int> {};

// The test parameter is an index into the table, which is rebuilt on each call.
TEST_P(Dims, Propagation) {
    const DimsCase c = dimsCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    OqpskDemodBlock b(c.params);
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // Framing is proposed before the dimensions because the accepted size depends on it. If it is
    // refused, the dimensions are not proposed and its error is the one compared.
    std::string error = b.proposeFrame(0, c.frame);
    if (error.empty()) {
        error = c.inDims.empty() ? b.setDefaultDims() : b.proposeInputDims(0, c.inDims);
    }
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
        EXPECT_EQ(b.output(0).dims, c.outDims);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Dims, ::testing::Range(0, static_cast<int>(dimsCases().size())));

// Backward propagation: 5 integers are 5 symbols, so the input must be 10 samples.
TEST(OqpskPropagation, OutputProposalGivesTheInput) {
    OqpskDemodBlock b(OqpskParams().set(0, "2"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeOutputDims(0, {5, 1}), "");
    EXPECT_EQ(b.input(0).dims, (std::vector<int>{10, 1}));
}

// The multirate output size is fixed by the output form, 2 bits or 1 integer, so larger proposals
// are refused, with a different id for each form.
TEST(OqpskPropagation, MultirateOutputProposals) {
    OqpskDemodBlock bits(OqpskParams().set(2, "2"));
    ASSERT_EQ(bits.registerAndCheck(), "");
    bits.beginPropagation();
    EXPECT_EQ(bits.proposeOutputDims(0, {4, 1}), "comm:system:outNotColVecLen2");
    OqpskDemodBlock ints(OqpskParams().set(2, "2").set(0, "2"));
    ASSERT_EQ(ints.registerAndCheck(), "");
    ints.beginPropagation();
    EXPECT_EQ(ints.proposeOutputDims(0, {2, 1}), "comm:system:intOutMulRtOutNotScl");
}

TEST(OqpskPropagation, FloatingOutputTypesTheInput) {
    OqpskDemodBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeOutputType(0, 1), "");
    EXPECT_EQ(b.input(0).dataType, 1);
}

// The output has had no proposal of its own, so its type can only come from the input.
TEST(OqpskPropagation, FloatingInputTypesAnOpenOutput) {
    OqpskDemodBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 1), "");
    EXPECT_EQ(b.output(0).dataType, 1);
}

// atInput picks the port that gets the proposal, and partnerPeriod is the period then expected at
// the other port. It is compared only when error is empty, so refused rows hold a placeholder 0.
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

TEST_P(SampleTimes, Proposal) {
    const RateCase c = GetParam();
    SCOPED_TRACE(c.name);
    OqpskDemodBlock b(OqpskParams().set(2, c.multirate ? "2" : "1"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    const std::string error = c.atInput ? b.proposeInputSampleTime(0, c.period, c.offset)
                                        : b.proposeOutputSampleTime(0, c.period, c.offset);
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
        EXPECT_EQ(c.atInput ? b.output(0).period : b.input(0).period, c.partnerPeriod);
    }
}

// A multirate symbol takes two input hits, so the output period is twice the input's: 0.5 at the
// input gives 1.0 at the output, and 1.0 at the output gives 0.5 back. Single-rate ports share one
// period.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleTimes,
    ::testing::Values(RateCase{"multirate input T", true, true, 0.5, 0.0, "", 1.0},
                      RateCase{"multirate output T", true, false, 1.0, 0.0, "", 0.5},
                      RateCase{"single-rate input T", false, true, 0.5, 0.0, "", 0.5},
                      RateCase{"multirate zero period", true, true, 0.0, 0.0,
                               "dspshared:system:sampTimeNotDiscreteNonConst", 0.0},
                      RateCase{"multirate triggered", true, true, -1.0, -1.0, "comm:system:multRateNotSupTrigSubSys",
                               0.0},
                      RateCase{"multirate triggered output", true, false, -1.0, -1.0,
                               "comm:system:multRateNotSupTrigSubSys", 0.0}));

// The proposal itself is accepted; the offset is refused only later, when the sample times are
// initialized.
TEST(OqpskSampleTimes, NonzeroOffsetIsRefused) {
    OqpskDemodBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputSampleTime(0, 1.0, 0.5), "");
    EXPECT_EQ(b.call("mdlInitializeSampleTimes"), "dspshared:system:sampleTimeOffsetNotZero");
}

// numSampleTimes above 1 also makes the test choose rate options 2 and a sample-based scalar
// input, so a row cannot mix the two setups.
struct WorkCase {
    std::string name;
    int numSampleTimes;
    int solverMode;
    std::string offset;
    std::vector<std::string> dworks;
    int rtps;
};

class WorkVectors : public ::testing::TestWithParam<WorkCase> {};

TEST_P(WorkVectors, NamesAndRuntimeParameters) {
    const WorkCase c = GetParam();
    SCOPED_TRACE(c.name);
    OqpskDemodBlock b(OqpskParams().set(1, c.offset).set(2, c.numSampleTimes > 1 ? "2" : "1"));
    b.settings().solverMode = c.solverMode;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeFrame(0, c.numSampleTimes > 1 ? 0 : 1), "");
    ASSERT_EQ(b.proposeInputDims(0, {c.numSampleTimes > 1 ? 1 : 2, 1}), "");
    // No simulator assigns sample times here, so the test sets their number by hand before the
    // work widths are asked for.
    b.record().rates.resize(static_cast<std::size_t>(c.numSampleTimes));
    ASSERT_EQ(b.setWorkWidths(), "");
    std::vector<std::string> names;
    for (const auto& d : b.record().dworks) {
        names.push_back(d.name);
    }
    EXPECT_EQ(names, c.dworks);
    EXPECT_EQ(b.record().numRunTimeParams, c.rtps);
    b.allocate();
    ASSERT_EQ(b.call("mdlInitializeConditions"), "");
    // Index 5 is inpSampCount, which exists only in the multirate rows; single-rate blocks have
    // three work vectors. It must start true except in solver mode 2.
    if (c.numSampleTimes > 1) {
        const bool count = *static_cast<const bool*>(b.record().dworks[5].buffer.data());
        EXPECT_EQ(count, c.solverMode != 2);
    }
}

// Held in every configuration. The names are compared as a sequence, so their order counts too.
const std::vector<std::string> kHeld = {"reUMean", "imUMean", "lookup"};

// Offset 0.1 needs both the cosine and the sine, hence 2 parameters. 2 pi + 1e-9 reduces to 1e-9,
// which must count as on the axis and give none, as must -pi/2. Only the multitasking row adds
// firstInpHitFlag.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkVectors,
    ::testing::Values(
        WorkCase{"single-rate", 1, 0, "0", kHeld, 0}, WorkCase{"single-rate general offset", 1, 0, "0.1", kHeld, 2},
        WorkCase{"single-rate 2 pi + 1e-9", 1, 0, "6.2831853081795866", kHeld, 0},
        WorkCase{"multirate single-tasking", 2, 1, "0",
                 {"reUMean", "imUMean", "lookup", "idxMSB", "idxLSB", "inpSampCount"}, 0},
        WorkCase{"multirate multitasking", 2, 2, "-1.5707963267948966",
                 {"reUMean", "imUMean", "lookup", "idxMSB", "idxLSB", "inpSampCount", "firstInpHitFlag"}, 0}));

// The sample-based input is still accepted here: the work widths succeed and only the warning flag
// is raised.
TEST(OqpskWorkVectors, RateOptions3SampleBasedAsksForTheFrameUpgradeWarning) {
    OqpskDemodBlock b(OqpskParams().set(2, "3"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeFrame(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {1, 1}), "");
    b.record().rates.resize(2);
    ASSERT_EQ(b.setWorkWidths(), "");
    EXPECT_TRUE(b.record().warnForFrameUpgrade);
}

}  // namespace
