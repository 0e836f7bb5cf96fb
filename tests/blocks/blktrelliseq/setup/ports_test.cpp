// Ports by the switches, the sizing settings, and dimension propagation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mlse_harness.h"
#include "shape_guards.h"

namespace {

using Dims = std::vector<int>;

// EXPECT is used because ASSERT needs a function returning void. Registration comes first, as it
// creates the ports that the proposals then work on.
MlseBlock& ready(MlseBlock& b) {
    EXPECT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    return b;
}

// The reset port's index is part of each row because it moves with the channel source.
struct PortCountCase {
    const char* what;
    MlseParams params;
    int numInputs;
    int resetPort;  // -1: none
};

// The count is one data input, plus one for a port channel, plus one for a reset in mode 1. The
// reset comes last, so it is input 2 behind a port channel and input 1 without one. In mode 2 the
// switch adds nothing.
TEST(MlsePorts, InputsFollowTheSwitches) {
    const PortCountCase cases[] = {
        {"port channel, mode 1, reset", MlseParams().set(0, "1").set(6, "1").set(12, "1"), 3, 2},
        {"dialog channel, mode 1, reset", MlseParams().set(6, "1").set(12, "1"), 2, 1},
        {"port channel, mode 2, reset asked", MlseParams().set(0, "1").set(12, "1"), 2, -1},
        {"dialog channel, mode 2, reset asked", MlseParams().set(12, "1"), 1, -1},
        {"dialog channel, mode 1, no reset", MlseParams().set(6, "1"), 1, -1},
    };
    for (const PortCountCase& c : cases) {
        SCOPED_TRACE(c.what);
        MlseBlock b(c.params);
        ASSERT_EQ(b.registerAndCheck(), "");
        // Asserted, not just expected, because the loop below indexes the ports up to numInputs.
        ASSERT_EQ(b.record().inputs.size(), static_cast<std::size_t>(c.numInputs));
        ASSERT_EQ(b.record().outputs.size(), 1u);
        EXPECT_EQ(b.input(0).complexity, 1);
        EXPECT_EQ(b.output(0).complexity, 1);
        EXPECT_EQ(b.output(0).optimOpts, 1);
        EXPECT_EQ(b.output(0).frame, -1);
        EXPECT_EQ(b.output(0).dataType, -1);
        for (int port = 0; port < c.numInputs; ++port) {
            SCOPED_TRACE(port);
            const auto& in = b.input(port);
            EXPECT_EQ(in.frame, -1);
            EXPECT_EQ(in.dataType, -1);
            EXPECT_EQ(in.optimOpts, 1);
            EXPECT_EQ(in.requiredContiguous, 1);
            EXPECT_EQ(in.directFeedThrough, 1);
            // The reset is tested first because it can be input 1 too. It has its shape, 1 by 1
            // and real, from the start, whereas the channel's dimensions are left open for
            // propagation.
            if (port == c.resetPort) {
                EXPECT_EQ(in.dims, (Dims{1, 1}));
                EXPECT_EQ(in.complexity, 0);
            } else if (port == 1) {
                EXPECT_EQ(in.complexity, -1);  // the channel: real or complex
                EXPECT_TRUE(in.dims.empty());
            }
        }
    }
}

TEST(MlsePorts, SizingSettings) {
    MlseBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    EXPECT_EQ(b.record().options, 0x21681022u);
    EXPECT_TRUE(b.record().orvcg);
    EXPECT_EQ(b.record().simStateCompliance, 1);
    EXPECT_EQ(b.record().numDWork, -1);
    EXPECT_EQ(b.record().numSampleTimes, 1);
    EXPECT_EQ(b.record().declaredParamCount, 13);
    // The length is asserted before the loop, since an empty list would pass it without a single
    // comparison. None of the 13 parameters may be tunable.
    ASSERT_EQ(b.record().tunable.size(), 13u);
    for (int t : b.record().tunable) {
        EXPECT_EQ(t, 0);
    }
    for (const char* callback :
         {"mdlCheckParameters", "mdlInitializeConditions", "mdlInitializeSampleTimes", "mdlInitializeSizes",
          "mdlOutputs", "mdlORVCG", "mdlSetDefaultPortDataTypes", "mdlSetDefaultPortDimensionInfo",
          "mdlSetInputPortDataType", "mdlSetInputPortDimensionInfo", "mdlSetInputPortFrameData",
          "mdlSetOutputPortDataType", "mdlSetOutputPortDimensionInfo", "mdlSetWorkWidths", "mdlStart", "mdlTerminate",
          "zabFunction"}) {
        EXPECT_TRUE(b.exports(callback)) << callback;
    }
}

TEST(MlsePorts, AWrongParameterCountStopsSizing) {
    MlseBlock b;
    // Valid indices run from 0 to 12, so this adds a fourteenth parameter. The empty input list
    // below shows that sizing stopped before it made any ports.
    b.setParam(13, "0");
    EXPECT_EQ(b.initializeSizes(), "host:system:paramCountMismatch");
    EXPECT_TRUE(b.record().inputs.empty());
}

// Calls the sizing step alone, so the error must come from the parameter check made inside it. No
// ports may exist afterwards.
TEST(MlsePorts, AFailedCheckStopsSizing) {
    MlseBlock b(MlseParams().set(3, "[1 1i]"));
    EXPECT_EQ(b.initializeSizes(), "comm:system:sigConstWrongSize");
    EXPECT_TRUE(b.record().inputs.empty());
}

// The channel's frame setting must not reach the output, so port 1 is proposed first with the
// opposite value. The output stays at -1 until input 0 decides it.
TEST(MlsePorts, FrameDataOfInputZeroReachesTheOutput) {
    MlseBlock b(MlseParams().set(0, "1"));
    ready(b);
    EXPECT_EQ(b.proposeFrame(1, 0), "");
    EXPECT_EQ(b.output(0).frame, -1);
    EXPECT_EQ(b.proposeFrame(0, 1), "");
    EXPECT_EQ(b.output(0).frame, 1);
}

// Input 0 and output 0 are compared after failures too. A refused shape stays on the port it was
// proposed to, and the port on the other side stays open, as with 6 rows in and no output.
struct DimsCase {
    const char* what;
    MlseParams params;
    std::function<std::string(MlseBlock&)> propose;
    std::string error;
    Dims input0;  // expected afterwards (empty: open)
    Dims output0;
};

// The dimensions are copied into the function, which runs later, once the row's block is ready.
auto in(int port, Dims d) {
    return [port, d](MlseBlock& b) { return b.proposeInputDims(port, d); };
}
auto out(Dims d) {
    return [d](MlseBlock& b) { return b.proposeOutputDims(0, d); };
}

// sps 4, D 2, mode 2, no preamble unless said.
const MlseParams kMode2 = MlseParams();
// Mode 1 does not require D symbols in a frame, so a frame of a single symbol is accepted.
const MlseParams kMode1 = MlseParams().set(6, "1");
// One preamble symbol on top of D 2 raises the shortest frame to 3 symbols, which is 12 samples.
const MlseParams kPreamble1 = MlseParams().set(7, "1").set(8, "1");
// Keeps mode 2 and D 2, so the shortest frame is 4 samples. The dialog channel is unused and input
// 1 is the channel.
const MlseParams kPortSps2 = MlseParams().set(0, "1").set(11, "2");

// Each side settles the other through sps: 8 rows in give 2 out, and 3 rows out give 12 in. The
// number of dimensions carries over as well, so {8} gives {2} and {1} gives {4}. Channel and reset
// proposals leave the data ports open, and a channel of 0 rows is refused although 0 is a multiple
// of sps.
TEST(MlsePortDims, Proposals) {
    const DimsCase cases[] = {
        {"8 rows", kMode2, in(0, {8, 1}), "", {8, 1}, {2, 1}},
        {"8, one dimension", kMode2, in(0, {8}), "", {8}, {2}},
        {"6 rows", kMode2, in(0, {6, 1}), "comm:system:lenDataNotMultSampsPerSym", {6, 1}, {}},
        {"4 rows: fewer than D symbols", kMode2, in(0, {4, 1}), "comm:system:tracebackDepthWrong", {4, 1}, {}},
        {"4 rows, mode 1", kMode1, in(0, {4, 1}), "", {4, 1}, {1, 1}},
        {"8 rows, preamble of 1", kPreamble1, in(0, {8, 1}), "comm:system:tracebackDepthWrong", {8, 1}, {}},
        {"12 rows, preamble of 1", kPreamble1, in(0, {12, 1}), "", {12, 1}, {3, 1}},
        {"two columns in", kMode2, in(0, {8, 2}), "dspshared:system:multChanNotSupport", {8, 2}, {}},
        {"output of 2 rows, preamble of 1", kPreamble1, out({2, 1}), "comm:system:tracebackDepthGTOutRows", {},
         {2, 1}},
        {"output of 3 rows, preamble of 1", kPreamble1, out({3, 1}), "", {12, 1}, {3, 1}},
        {"output of 1 row, mode 1", kMode1, out({1}), "", {4}, {1}},
        {"two columns out", kMode2, out({2, 2}), "dspshared:system:multChanNotSupport", {}, {2, 2}},
        {"channel of 7 rows, sps 2", kPortSps2, in(1, {7, 1}), "comm:system:lenChanNotMultSampsPerSym", {}, {}},
        {"channel of 6 rows, sps 2", kPortSps2, in(1, {6, 1}), "", {}, {}},
        {"channel of 0 rows", kPortSps2, in(1, {0, 1}), "comm:system:lenChanNotMultSampsPerSym", {}, {}},
        {"channel of two columns", kPortSps2, in(1, {6, 2}), "dspshared:system:multChanNotSupport", {}, {}},
        {"reset input", MlseParams(kMode1).set(12, "1"), in(1, {1, 1}), "", {}, {}},
    };
    for (const DimsCase& c : cases) {
        SCOPED_TRACE(c.what);
        MlseBlock b(c.params);
        ready(b);
        EXPECT_EQ(c.propose(b), c.error);
        EXPECT_EQ(b.input(0).dims, c.input0);
        EXPECT_EQ(b.output(0).dims, c.output0);
    }
}

// A frame too short for D and the preamble names both parameters, with the
// frame, D and the preamble length beside the text.
TEST(MlsePortDims, AShortFrameNamesTheDepthAndThePreamble) {
    MlseBlock in8(kPreamble1);
    ready(in8);
    ASSERT_EQ(in8.proposeInputDims(0, {8, 1}), "comm:system:tracebackDepthWrong");
    EXPECT_EQ(in8.firstErrorText(),
              "Parameter 5 (Traceback depth D) plus the length of Parameter 8 (Preamble symbols) must not exceed the "
              "number of symbols of the input frame.");
    EXPECT_EQ(in8.firstErrorValues(),
              "input 0 has 8 rows, 2 symbols at 4 samples per symbol, parameter 5 is 2, preamble length 1: at least 3 "
              "symbols");
    // A new block, so that the output is proposed while the input is still open. The values on
    // this side count rows directly, one per symbol, where the input side first divides 8 rows by
    // 4 samples per symbol.
    MlseBlock out2(kPreamble1);
    ready(out2);
    ASSERT_EQ(out2.proposeOutputDims(0, {2, 1}), "comm:system:tracebackDepthGTOutRows");
    EXPECT_EQ(out2.firstErrorText(),
              "Parameter 5 (Traceback depth D) plus the length of Parameter 8 (Preamble symbols) must not exceed the "
              "number of output rows.");
    EXPECT_EQ(out2.firstErrorValues(), "output 0 has 2 rows, parameter 5 is 2, preamble length 1: at least 3 symbols");
}

// Output rows times sps beyond 32 bits: refused, never narrowed.
TEST(MlsePortDims, AnOutputWhoseInputWouldNotFitIsRefused) {
    // 4096 rows times 2^20 samples is 2^32, which would wrap to 0 in 32 bits. Mode 1 keeps the
    // traceback depth out of the question, and the port channel avoids the dialog channel's length
    // check. Input 0 must stay open instead of taking a wrapped size.
    MlseBlock b(MlseParams().set(0, "1").set(11, "1048576").set(6, "1"));
    ready(b);
    EXPECT_EQ(b.proposeOutputDims(0, {4096, 1}), "comm:system:frameSizeTooLarge");
    EXPECT_TRUE(b.input(0).dims.empty());
}

struct DefaultCase {
    const char* what;
    MlseParams params;
    Dims input0;
    Dims output0;
    Dims input1;  // empty: not compared
};

// Mode 1 defaults to one symbol, so 4 samples and 1 row. Mode 2 takes the shortest frame allowed:
// D 3 plus a preamble of 2 makes 5 symbols, and at sps 2 that is 10 samples. An open channel port
// gets one symbol of taps, 2 rows at sps 2.
TEST(MlsePortDims, Defaults) {
    const DefaultCase cases[] = {
        {"mode 1", kMode1, {4, 1}, {1, 1}, {}},
        {"mode 2, D 3, sps 2, preamble of 2",
         MlseParams().set(5, "3").set(11, "2").set(1, "[1 0]").set(2, "[0 0]").set(7, "1").set(8, "[0 1]"),
         {10, 1},
         {5, 1},
         {}},
        {"open channel port", kPortSps2, {4, 1}, {2, 1}, {2, 1}},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        MlseBlock b(c.params);
        ready(b);
        EXPECT_EQ(b.setDefaultDims(), "");
        EXPECT_EQ(b.input(0).dims, c.input0);
        EXPECT_EQ(b.output(0).dims, c.output0);
        // The rows with a dialog channel have no input 1 to read.
        if (!c.input1.empty()) {
            EXPECT_EQ(b.input(1).dims, c.input1);
        }
    }
}

// Both proposals differ from the defaults of 4 and 2 rows, so a default that overwrote either
// would show. The output's 4 rows come from the 8 proposed samples at sps 2.
TEST(MlsePortDims, DefaultsLeaveDecidedPortsAlone) {
    MlseBlock b(kPortSps2);
    ready(b);
    EXPECT_EQ(b.proposeInputDims(0, {8, 1}), "");
    EXPECT_EQ(b.proposeInputDims(1, {6, 1}), "");
    EXPECT_EQ(b.setDefaultDims(), "");
    EXPECT_EQ(b.input(0).dims, (Dims{8, 1}));
    EXPECT_EQ(b.output(0).dims, (Dims{4, 1}));
    EXPECT_EQ(b.input(1).dims, (Dims{6, 1}));
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(MlsePorts, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    // The port channel gives the block a second input, so the guards can be tried on the data
    // input, the channel and the output.
    const MlseParams portChannel = MlseParams().set(0, "1");
    const std::vector<std::string> params(portChannel.p.begin(), portChannel.p.end());
    const ShapeGuardCase guards{"blktrelliseq", params, {{Side::input, 0}, {8, 1}},
                                {{Side::input, 0}, {Side::input, 1}, {Side::output, 0}}, 8, {0, 1}};
    // Comparing with an empty list, not just testing for emptiness, prints the faults found when
    // the test fails.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
