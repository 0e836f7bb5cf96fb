// Sizing, output data types, frame data, dimensions and port sample times in
// single-rate and multirate processing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cpm_harness.h"

namespace {

using Dims = std::vector<int>;

// Brings a block to the point where ports accept proposals: the dialog checks first, then the
// start of propagation. It uses EXPECT because ASSERT cannot be used in a function that returns a
// value. The caller keeps ownership of the block.
CpmBlock& ready(CpmBlock& b) {
    EXPECT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    return b;
}

// Checks the port and block settings that sizing leaves behind, before any propagation. A -1 on a
// port marks a property still open, to be settled by a later proposal. The output data type is
// already 0, double, since the dialog's popup fixes it and propagation does not.
TEST(CpmSizing, PortsAndSettings) {
    CpmBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    ASSERT_EQ(b.record().inputs.size(), 1u);
    ASSERT_EQ(b.record().outputs.size(), 1u);
    const auto& in = b.input(0);
    EXPECT_EQ(in.frame, -1);
    EXPECT_EQ(in.dataType, -1);
    EXPECT_EQ(in.directFeedThrough, 1);
    EXPECT_EQ(in.complexity, 1);
    EXPECT_EQ(in.optimOpts, 1);
    EXPECT_EQ(in.requiredContiguous, 1);
    EXPECT_EQ(in.period, -1.0);
    EXPECT_EQ(in.dimsMode, 0);
    const auto& out = b.output(0);
    EXPECT_EQ(out.dataType, 0);
    EXPECT_EQ(out.frame, -1);
    EXPECT_EQ(out.complexity, 0);
    EXPECT_EQ(out.period, -1.0);
    EXPECT_EQ(out.dimsMode, 0);
    EXPECT_EQ(b.record().options, 0x25281002u);
    EXPECT_EQ(b.record().numSampleTimes, -1);
    EXPECT_EQ(b.record().numDWork, -1);
    EXPECT_EQ(b.record().simStateCompliance, 1);
    EXPECT_TRUE(b.record().orvcg);
    ASSERT_EQ(b.record().tunable.size(), 18u);
    for (int t : b.record().tunable) {
        EXPECT_EQ(t, 0);
    }
    EXPECT_TRUE(b.exports("zabFunction"));
}

struct OutputTypeCase {
    int outputType;  // p1
    int popup;       // p17
    int dataType;
    std::string error;
};

// Bit output takes only boolean (popup 1) or double (popup 5); a refused choice leaves the port's
// type at -1. Integer output takes all five popups at this stage, boolean included: that pair is
// refused only later, in mdlStart.
TEST(CpmSizing, OutputDataTypes) {
    const OutputTypeCase cases[] = {
        {1, 1, 8, ""}, {1, 2, -1, "comm:system:outDataTypeNotDblBoolTypBit"},
        {1, 3, -1, "comm:system:outDataTypeNotDblBoolTypBit"},
        {1, 4, -1, "comm:system:outDataTypeNotDblBoolTypBit"}, {1, 5, 0, ""},
        {2, 1, 8, ""}, {2, 2, 2, ""}, {2, 3, 4, ""}, {2, 4, 6, ""}, {2, 5, 0, ""},
    };
    for (const OutputTypeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.outputType) + "/" + std::to_string(c.popup));
        CpmBlock b(CpmParams().set(1, std::to_string(c.outputType)).set(17, std::to_string(c.popup)));
        EXPECT_EQ(b.initializeSizes(), c.error);
        // The port exists even when its type is refused, so reading output 0 below is valid for
        // the error rows as well.
        ASSERT_EQ(b.record().outputs.size(), 1u);
        EXPECT_EQ(b.output(0).dataType, c.dataType);
        // The flag is set only when sizing succeeds; a refusal returns before it.
        EXPECT_EQ(b.record().orvcg, c.error.empty());
    }
}

// The override belongs to the model settings, not the dialog, and is refused during sizing, so it
// must be set before initializeSizes.
TEST(CpmSizing, TrueSinglesAreRefused) {
    CpmBlock b;
    b.settings().dataTypeOverride = 2;
    EXPECT_EQ(b.initializeSizes(), "comm:system:dtTrueSinglesNotSupported");
}

// One proposal and the state it must leave. The function lets a row start from the input or the
// output side. Empty dimensions mean that the port was never given any.
struct ShapeCase {
    const char* what;
    CpmParams params;
    std::function<std::string(CpmBlock&)> propose;
    std::string error;
    Dims input0;
    Dims output0;
};

// The dimensions are captured by value, because the lambda is stored in a table row and runs after
// this function has returned.
auto in(Dims d) {
    return [d](CpmBlock& b) { return b.proposeInputDims(0, d); };
}
auto out(Dims d) {
    return [d](CpmBlock& b) { return b.proposeOutputDims(0, d); };
}
// The dimensions are proposed only if the frame setting is accepted; otherwise its error is
// returned and both ports stay without dimensions.
auto frameThenIn(int frame, Dims d) {
    return [=](CpmBlock& b) {
        const std::string e = b.proposeFrame(0, frame);
        return e.empty() ? b.proposeInputDims(0, d) : e;
    };
}

// M 8 gives 3 bits a symbol, so bit counts and symbol counts cannot be confused. The sets below
// copy one another, so their order of definition matters.
const CpmParams kBits8 = CpmParams().set(0, "8").set(1, "1").set(17, "1").set(12, "1");
const CpmParams kBits8Multi = CpmParams(kBits8).set(10, "2");
const CpmParams kInts8Multi = CpmParams(kBits8Multi).set(1, "2").set(17, "5");
const CpmParams kByFrame = CpmParams().set(10, "3");

// Single-rate sizes convert through whole symbols: 12 samples / sps 4 = 3 symbols, times 3 bits =
// 9, and 9 output bits lead back to 12 samples. 10 fails both ways, being a multiple of neither 4
// nor 3. Multirate takes one sample and delivers one symbol, 3 bits or 1 integer. A 1-D proposal
// gives a 1-D result on the other port.
TEST(CpmPorts, Dimensions) {
    const ShapeCase cases[] = {
        {"single-rate bits, 12 samples", kBits8, in({12, 1}), "", {12, 1}, {9, 1}},
        {"single-rate bits, 12 samples 1-D", kBits8, in({12}), "", {12}, {9}},
        {"single-rate bits, 10 samples", kBits8, in({10, 1}), "comm:system:sglRtInLenNotMulSampSym", {10, 1}, {}},
        {"single-rate integers, 8 samples", CpmParams(), in({8, 1}), "", {8, 1}, {2, 1}},
        {"single-rate bits out 9", kBits8, out({9, 1}), "", {12, 1}, {9, 1}},
        {"single-rate bits out 10", kBits8, out({10, 1}), "comm:system:bitOutSglRtOutLenNotMultBitsSym", {}, {10, 1}},
        {"two columns", kBits8, in({12, 2}), "dspshared:system:multChanNotSupport", {12, 2}, {}},
        {"two output columns", kBits8, out({9, 2}), "dspshared:system:multChanNotSupport", {}, {9, 2}},
        {"multirate bits, 1 sample", kBits8Multi, in({1, 1}), "", {1, 1}, {3, 1}},
        {"multirate integers, 1 sample", kInts8Multi, in({1}), "", {1}, {1}},
        {"multirate, 2 samples", kBits8Multi, in({2, 1}), "comm:system:mulRtInNotScl", {2, 1}, {}},
        {"multirate bits out 3", kBits8Multi, out({3, 1}), "", {1, 1}, {3, 1}},
        {"multirate bits out 2", kBits8Multi, out({2, 1}), "comm:system:bitOutMulRtOutLenNotBitsSym", {}, {2, 1}},
        {"multirate integers out 1", kInts8Multi, out({1, 1}), "", {1, 1}, {1, 1}},
        {"multirate integers out 2", kInts8Multi, out({2}), "comm:system:intOutMulRtOutNotScl", {}, {2}},
        {"by frame, frame-based: single-rate", kByFrame, frameThenIn(1, {8, 1}), "", {8, 1}, {2, 1}},
        {"by frame, sample-based: multirate", kByFrame, frameThenIn(0, {8, 1}), "comm:system:mulRtInNotScl", {8, 1},
         {}},
        {"multirate, frame-based input", kBits8Multi, frameThenIn(1, {1, 1}), "dspshared:system:inNotSampForMultiRate",
         {}, {}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmBlock b(c.params);
        ready(b);
        EXPECT_EQ(c.propose(b), c.error);
        // After a refusal the proposed port still holds the refused dimensions while the other
        // stays empty, so the error rows check that nothing was passed on.
        EXPECT_EQ(b.input(0).dims, c.input0);
        EXPECT_EQ(b.output(0).dims, c.output0);
    }
}

TEST(CpmPorts, FrameDataReachesTheOutput) {
    CpmBlock b(kByFrame);
    ready(b);
    EXPECT_EQ(b.proposeFrame(0, 0), "");
    EXPECT_EQ(b.output(0).frame, 0);
}

// The default is one symbol: 4 samples in, 3 bits out.
TEST(CpmPorts, DefaultDimensions) {
    {
        CpmBlock b(kBits8);
        ready(b);
        EXPECT_EQ(b.setDefaultDims(), "");
        EXPECT_EQ(b.input(0).dims, (Dims{4, 1}));
        EXPECT_EQ(b.output(0).dims, (Dims{3, 1}));
    }
    {
        // One symbol of sps samples cannot feed multirate processing.
        CpmBlock b(kBits8Multi);
        ready(b);
        EXPECT_EQ(b.setDefaultDims(), "comm:system:mulRtInNotScl");
    }
    {
        // With sps 1 the default symbol is a single sample, which multirate accepts. The
        // coefficients must change with it, to one column and still two rows.
        CpmBlock b(CpmParams(kBits8Multi).set(9, "1").set(11, "[1; 0]"));
        ready(b);
        EXPECT_EQ(b.setDefaultDims(), "");
        EXPECT_EQ(b.output(0).dims, (Dims{3, 1}));
    }
}

// Only double (0) and single (1) are accepted as input. The port records a refused type too, and
// the output stays double whatever the input is.
TEST(CpmPorts, DataTypes) {
    struct Case {
        int type;
        std::string error;
    };
    for (const Case& c : {Case{0, ""}, Case{1, ""}, Case{2, "dspshared:system:inDataTypeNotFloat"},
                          Case{8, "dspshared:system:inDataTypeNotFloat"}}) {
        SCOPED_TRACE(c.type);
        CpmBlock b;
        ready(b);
        EXPECT_EQ(b.proposeInputType(0, c.type), c.error);
        EXPECT_EQ(b.input(0).dataType, c.type);
        EXPECT_EQ(b.output(0).dataType, 0);
    }
    CpmBlock b;
    ready(b);
    EXPECT_EQ(b.proposeOutputType(0, 1), "");
    EXPECT_EQ(b.output(0).dataType, 0);  // the dialog's type stands
}

// Expected periods on both ports after one proposal; -1 means that the port was not given one.
struct RateCase {
    const char* what;
    CpmParams params;
    std::function<std::string(CpmBlock&)> propose;
    std::string error;
    double inPeriod;
    double outPeriod;
};

auto inTime(double period, double offset) {
    return [=](CpmBlock& b) { return b.proposeInputSampleTime(0, period, offset); };
}
auto outTime(double period, double offset) {
    return [=](CpmBlock& b) { return b.proposeOutputSampleTime(0, period, offset); };
}
auto frameThenInTime(int frame, double period) {
    return [=](CpmBlock& b) {
        const std::string e = b.proposeFrame(0, frame);
        return e.empty() ? b.proposeInputSampleTime(0, period, 0.0) : e;
    };
}

// Multirate scales the period by sps 4: 0.25 in gives 1.0 out, and 2.0 out gives 0.5 in.
// Single-rate keeps both equal. By frame, the frame setting proposed first decides which rule
// applies. Multirate refuses a continuous period of 0 and leaves the other port at -1, but with
// sps 1 both rates are the same and 0 passes.
TEST(CpmPorts, SampleTimes) {
    const RateCase cases[] = {
        {"single-rate", CpmParams(), inTime(0.5, 0.0), "", 0.5, 0.5},
        {"single-rate, from the output", CpmParams(), outTime(2.0, 0.0), "", 2.0, 2.0},
        {"multirate", kBits8Multi, inTime(0.25, 0.0), "", 0.25, 1.0},
        {"multirate, from the output", kBits8Multi, outTime(2.0, 0.0), "", 0.5, 2.0},
        {"by frame, frame-based", kByFrame, frameThenInTime(1, 0.5), "", 0.5, 0.5},
        {"by frame, sample-based", kByFrame, frameThenInTime(0, 0.5), "", 0.5, 2.0},
        {"multirate, continuous", kBits8Multi, inTime(0.0, 0.0), "dspshared:system:sampTimeNotDiscreteNonConst", 0.0,
         -1.0},
        {"multirate, continuous output", kBits8Multi, outTime(0.0, 0.0),
         "dspshared:system:sampTimeNotDiscreteNonConst", -1.0, 0.0},
        {"multirate, triggered", kBits8Multi, inTime(-1.0, -1.0), "comm:system:multRateNotSupTrigSubSys", -1.0, -1.0},
        {"multirate, sps 1, continuous", CpmParams(kBits8Multi).set(9, "1").set(11, "[1; 0]"), inTime(0.0, 0.0), "",
         0.0, 0.0},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmBlock b(c.params);
        ready(b);
        EXPECT_EQ(c.propose(b), c.error);
        EXPECT_EQ(b.input(0).period, c.inPeriod);
        EXPECT_EQ(b.output(0).period, c.outPeriod);
    }
}

}  // namespace
