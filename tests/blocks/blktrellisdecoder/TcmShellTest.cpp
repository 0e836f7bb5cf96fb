// The TCM decoder's shell, one exported callback at a time: registration,
// parameter checks (with the trellis and constellation checks and the size
// bounds), port dimensions and data types, work vectors and run-time
// parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TcmCodes.h"
#include "callback_harness.h"
#include "shape_guards.h"

namespace {

using cbtest::CallbackHarness;
using Dims = std::vector<int>;
using namespace tcmtest;

// Drives the block's callbacks through a harness one stage at a time and compares each stage's
// message, port record or work vector with a fixed expectation. Parameter sets come from three
// small trellis codes, and a test usually changes one literal by position before it starts.
// Propagation tests go through prepare(), which registers the block and opens propagation, and
// then propose a shape or type; propagate() adds both for the work-vector test. An empty string
// means that the callback accepted what it was given. Every harness is local to its case, so no
// state passes between cases.
constexpr int kDouble = 0, kSingle = 1, kInt8 = 2, kInt32 = 6, kUint32 = 7, kBoolean = 8;

// The 8-PSK code, D = 5, continuous, no reset port, boolean output.
std::vector<std::string> params8psk() {
    // The eleven literals stand in dialog order: k, n, S, output table, next-state table, real
    // parts, imaginary parts, D, mode, reset flag and output popup. Tests replace them by
    // position, so setParam(7, ...) changes D; moving an entry here would silently redirect those
    // changes and the dialog indices checked for the run-time parameters.
    const Code c = ungerboeck8psk();
    return {"2", "3", "4", tableLiteral(c.outputs, 4), tableLiteral(c.nextStates, 4), vectorLiteral(c.re),
            vectorLiteral(c.im), "5", "1", "0", "1"};
}

// The [7 5] code (k = 1, n = 2) on four points.
std::vector<std::string> params75() {
    // Tables have one row per state and 2^k = 2 columns, one per input bit. From state 0, input 1
    // emits 3 and goes to state 2; the next state is the old one shifted right with the input as
    // its high bit, so state 3 with input 0 goes to 1.
    return {"1", "2", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "[1 0 -1 0]", "[0 1 0 -1]",
            "5", "1", "0", "1"};
}

// One state, k = n = 3, eight points: every symbol stands alone.
std::vector<std::string> params1state() {
    // With S = 1 both tables are 1 x 2^k = 1 x 8, and each next state must be 0, the only state
    // below S. The depth is 1 and the last literal picks the double output.
    return {"3", "3", "1", "[0 1 2 3 4 5 6 7]", "[0 0 0 0 0 0 0 0]", "[1 2 3 4 5 6 7 8]", "[0 0 0 0 0 0 0 0]",
            "1", "1", "0", "2"};
}

// Returns void because the gtest ASSERT macros need it. If registration reports a message, the
// helper returns before propagation is opened.
void prepare(CallbackHarness& h) {
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
}

// The reset port exists only when the mode is 1 and the reset flag is set: modes 2 and 3 keep a
// single input even with the flag at 1. The first input is complex with its shape left open, while
// the reset is real and fixed at 1 x 1.
TEST(TcmShell, PortsOptionsAndRegistration) {
    const struct {
        const char* mode;
        const char* reset;
        int inputs;
    } cases[] = {{"1", "1", 2}, {"1", "0", 1}, {"2", "1", 1}, {"3", "1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " reset " + c.reset);
        CallbackHarness h("blktrellisdecoder", params8psk());
        h.setParam(8, c.mode).setParam(9, c.reset);
        ASSERT_EQ(h.registerAndCheck(), "");
        // This stops the test before the port loop, which would otherwise index an input that was
        // not registered.
        ASSERT_EQ(static_cast<int>(h.record().inputs.size()), c.inputs);
        EXPECT_EQ(h.input(0).complexity, 1);
        EXPECT_FALSE(h.input(0).dimsKnown());
        for (int port = 0; port < c.inputs; ++port) {
            // Data type and frame status are still -1, undecided, after registration; propagation
            // settles them later.
            EXPECT_EQ(h.input(port).dataType, -1);
            EXPECT_EQ(h.input(port).frame, -1);
            EXPECT_EQ(h.input(port).directFeedThrough, 1);
            EXPECT_EQ(h.input(port).requiredContiguous, 1);
            EXPECT_EQ(h.input(port).optimOpts, 1);
        }
        if (c.inputs == 2) {
            EXPECT_EQ(h.input(1).complexity, 0);
            EXPECT_EQ(h.input(1).dims, (Dims{1, 1}));
        }
        EXPECT_EQ(h.output(0).complexity, 0);
        EXPECT_EQ(h.output(0).optimOpts, 1);
        EXPECT_EQ(h.record().options, 0x21681022u);
        EXPECT_TRUE(h.record().orvcg);
        EXPECT_EQ(h.record().numDWork, -1);
        EXPECT_EQ(h.record().userData, nullptr);
        EXPECT_EQ(h.record().simStateCompliance, 1);
        // One entry for each of the eleven dialog parameters, all of them not tunable.
        ASSERT_EQ(h.record().tunable.size(), 11u);
        for (int t : h.record().tunable) EXPECT_EQ(t, 0);
        EXPECT_EQ(h.record().numSampleTimes, 1);
    }
}

// Popup 1 gives boolean and popup 2 gives double, but a double override wins over the boolean
// choice. A single override is refused, yet the port still records single; the scaled-double
// override is refused with the port type left at -1. The type is therefore compared in the failing
// rows too.
TEST(TcmShell, OutputTypeFromThePopupUnderTheOverride) {
    const struct {
        const char* popup;
        int override;
        int type;
        const char* error;
    } cases[] = {
        {"1", 0, kBoolean, ""},
        {"2", 0, kDouble, ""},
        {"1", 1, kDouble, ""},
        {"1", 2, kSingle, "comm:system:dtTrueSinglesNotSupported"},
        {"2", 3, -1, "dspshared:system:scaledDoublesNotSupported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("popup ") + c.popup + " override " + std::to_string(c.override));
        CallbackHarness h("blktrellisdecoder", params8psk());
        h.setParam(10, c.popup);
        // The override has to be in place before initializeSizes(), which chooses the output type
        // from it.
        h.settings().dataTypeOverride = c.override;
        EXPECT_EQ(h.initializeSizes(), c.error);
        EXPECT_EQ(h.output(0).dataType, c.type);
    }
}

// One table of parameter faults: each gives its message at mdlCheckParameters.
TEST(TcmShell, ParameterFaults) {
    const std::string valid = "[0 2 4 6; 1 3 5 7; 0 2 4 6; 1 3 5 7]";
    // Each row starts from a valid set and replaces the literal at one index, so the message can
    // be traced to that parameter. Where several checks could apply, the expected text also fixes
    // which comes first: n = 20 is still within the size bound and fails because 8 points are not
    // 2^20, whereas n = 21 fails its own check.
    const struct {
        const char* what;
        std::vector<std::string> params;
        int index;
        std::string literal;
        const char* error;
    } cases[] = {
        {"short output table", params8psk(), 3, "[0 2 4; 1 3 5; 0 2 4; 1 3 5]", "comm:system:trellisTableWrongShape"},
        {"next state equal to S", params8psk(), 4, "[0 0 1 1; 2 2 3 3; 1 1 0 0; 3 3 2 4]",
         "comm:system:trellisNotConsistentWithParams"},
        {"output equal to 2^n", params8psk(), 3, "[0 2 4 6; 1 3 5 7; 0 2 4 6; 1 3 5 8]",
         "comm:system:trellisNotConsistentWithParams"},
        {"one-point constellation", params1state(), 5, "1", "comm:system:sigConstWrongSize"},
        {"unequal constellation parts", params8psk(), 6, "[0 1 0 -1]", "comm:system:sigConstWrongSize"},
        {"n = 4 with 4 points", params75(), 1, "4", "comm:system:sigConstWrongSize"},
        {"k = 200", params8psk(), 0, "200", "velshared:system:paramCheckFailed"},
        // k = 22 with one state fills the table budget: its own check passes
        // and the 1 x 8 tables are then refused for their shape.
        {"k = 22, one state", params1state(), 0, "22", "comm:system:trellisTableWrongShape"},
        {"k = 23, one state", params1state(), 0, "23", "velshared:system:paramCheckFailed"},
        {"n = 20", params8psk(), 1, "20", "comm:system:sigConstWrongSize"},
        {"n = 21", params8psk(), 1, "21", "velshared:system:paramCheckFailed"},
        {"n = 40", params8psk(), 1, "40", "velshared:system:paramCheckFailed"},
        {"S = 2^40", params8psk(), 2, "1099511627776", "comm:system:trellisMemoryTooLarge"},
        {"D = 2^31", params8psk(), 7, "2147483648", "comm:system:trellisMemoryTooLarge"},
        {"D x S beyond the budget", params8psk(), 7, "2000000", "comm:system:decoderSizeTooLarge"},
        {"mode 4", params8psk(), 8, "4", "velshared:system:popupParamInvalid"},
        {"output popup 3", params8psk(), 10, "3", "velshared:system:popupParamInvalid"},
        {"fractional depth", params8psk(), 7, "2.5", "velshared:system:paramCheckFailed"},
        {"another valid table", params8psk(), 3, valid, ""},
    };
    // Only the parameter check runs here; nothing is registered or propagated. The last row
    // expects an empty message, which shows that the check also lets a different table through.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallbackHarness h("blktrellisdecoder", c.params);
        h.setParam(c.index, c.literal);
        EXPECT_EQ(h.checkParameters(), c.error);
    }
}

TEST(TcmShell, InputRowsAgainstTheBitsPerPoint) {
    for (int rows : {1, 3, 7}) {  // 4 points, n = 2: any R
        CallbackHarness h("blktrellisdecoder", params75());
        prepare(h);
        // Each row is one symbol carrying n = 2 bits, and k = 1 gives one output bit per symbol,
        // so R rows in give R rows out.
        EXPECT_EQ(h.proposeInputDims(0, {rows, 1}), "") << rows;
        EXPECT_EQ(h.output(0).dims, (Dims{rows, 1}));
    }
    for (int rows : {1, 2, 4}) {  // n = 1 with 4 points: q = 0, every R refused
        CallbackHarness h("blktrellisdecoder", {"1", "1", "1", "[0 1]", "[0 0]", "[1 0 -1 0]", "[0 1 0 -1]", "1",
                                                "1", "0", "1"});
        prepare(h);
        EXPECT_EQ(h.proposeInputDims(0, {rows, 1}), "comm:system:inLenNotMultTrellisOutBits") << rows;
    }
}

// Modes 2 and 3 need at least D = 5 symbols in a frame. Five rows are just enough and give 5 x 2 =
// 10 bits, while four are refused; continuous mode takes a single row.
TEST(TcmShell, FrameModesNeedAtLeastDepthSymbols) {
    CallbackHarness ok("blktrellisdecoder", params8psk());
    ok.setParam(8, "2");
    prepare(ok);
    EXPECT_EQ(ok.proposeInputDims(0, {5, 1}), "");
    EXPECT_EQ(ok.output(0).dims, (Dims{10, 1}));

    CallbackHarness shortFrame("blktrellisdecoder", params8psk());
    shortFrame.setParam(8, "2");
    prepare(shortFrame);
    EXPECT_EQ(shortFrame.proposeInputDims(0, {4, 1}), "comm:system:tracebackNotLENumSymb");

    CallbackHarness continuous("blktrellisdecoder", params8psk());
    prepare(continuous);
    EXPECT_EQ(continuous.proposeInputDims(0, {1, 1}), "");

    // The default shape is shorter than five symbols, so both frame modes refuse it with the same
    // message as a proposed short frame. In continuous mode the default is accepted, and its
    // output of two rows corresponds to one symbol at k = 2.
    for (const char* mode : {"2", "3"}) {
        CallbackHarness defaults("blktrellisdecoder", params8psk());
        defaults.setParam(8, mode);
        prepare(defaults);
        EXPECT_EQ(defaults.setDefaultDims(), "comm:system:tracebackNotLENumSymb") << mode;
    }
    CallbackHarness defaults("blktrellisdecoder", params8psk());
    prepare(defaults);
    EXPECT_EQ(defaults.setDefaultDims(), "");
    EXPECT_EQ(defaults.output(0).dims, (Dims{2, 1}));
}

// Propagation backwards divides the output rows by k = 2: 8 rows give 4 symbols, and 7 are refused
// because they do not divide evenly.
TEST(TcmShell, OutputRowsGiveTheInput) {
    CallbackHarness h("blktrellisdecoder", params8psk());
    prepare(h);
    EXPECT_EQ(h.proposeOutputDims(0, {7, 1}), "comm:system:outLenNotMultTrellisInBits");

    CallbackHarness g("blktrellisdecoder", params8psk());
    prepare(g);
    EXPECT_EQ(g.proposeOutputDims(0, {8, 1}), "");
    EXPECT_EQ(g.input(0).dims, (Dims{4, 1}));

    // An output already decided elsewhere that is not k times the input, and
    // the other way round.
    CallbackHarness m("blktrellisdecoder", params8psk());
    prepare(m);
    // Writing to the record directly stands for a port whose shape is already settled. Four input
    // symbols would need 8 output rows, not the 10 recorded here; below, 8 output rows would need
    // 4 symbols, not 5.
    m.record().outputs[0].numDims = 2;
    m.record().outputs[0].dims = {10, 1};
    EXPECT_EQ(m.proposeInputDims(0, {4, 1}), "comm:system:inOrOutDimsWrong");
    CallbackHarness r("blktrellisdecoder", params8psk());
    prepare(r);
    r.record().inputs[0].numDims = 2;
    r.record().inputs[0].dims = {5, 1};
    EXPECT_EQ(r.proposeOutputDims(0, {8, 1}), "comm:system:inOrOutDimsWrong");
}

// The number of dimensions is carried across the block: five symbols at k = 3 give 15 bits, as a
// one-dimensional vector for {5} and as a column for {5, 1}. A second column is refused from
// either side, with a message that names the side.
TEST(TcmShell, VectorsStayVectorsAndColumnsColumns) {
    CallbackHarness v("blktrellisdecoder", params1state());
    prepare(v);
    EXPECT_EQ(v.proposeInputDims(0, {5}), "");
    EXPECT_EQ(v.output(0).dims, (Dims{15}));
    CallbackHarness c("blktrellisdecoder", params1state());
    prepare(c);
    EXPECT_EQ(c.proposeInputDims(0, {5, 1}), "");
    EXPECT_EQ(c.output(0).dims, (Dims{15, 1}));

    CallbackHarness in("blktrellisdecoder", params8psk());
    prepare(in);
    EXPECT_EQ(in.proposeInputDims(0, {4, 2}), "dspshared:system:inputNotColVector");
    CallbackHarness out("blktrellisdecoder", params8psk());
    prepare(out);
    EXPECT_EQ(out.proposeOutputDims(0, {8, 2}), "dspshared:system:outputNotColVector");
}

// A refused type stays recorded on the port, so the type is compared even where a message is
// expected. Single is accepted for the signal but not for the reset, which takes double or
// boolean.
TEST(TcmShell, DataTypesAreCheckedAfterTheyAreSet) {
    const struct {
        int port;
        int type;
        const char* error;
    } cases[] = {
        {0, kDouble, ""}, {0, kSingle, ""}, {0, kInt8, "dspshared:system:inDataTypeNotFloat"},
        {1, kDouble, ""}, {1, kBoolean, ""}, {1, kSingle, "comm:system:resetNotBolOrDbl"},
    };
    for (const auto& c : cases) {
        CallbackHarness h("blktrellisdecoder", params8psk());
        h.setParam(9, "1");
        prepare(h);
        EXPECT_EQ(h.proposeInputType(c.port, c.type), c.error) << c.port << " " << c.type;
        EXPECT_EQ(h.input(c.port).dataType, c.type);
    }
    CallbackHarness h("blktrellisdecoder", params8psk());
    h.setParam(9, "1");
    prepare(h);
    // Defaults make both inputs double, but the output remains boolean because the popup decides
    // it.
    EXPECT_EQ(h.setDefaultTypes(), "");
    EXPECT_EQ(h.input(0).dataType, kDouble);
    EXPECT_EQ(h.input(1).dataType, kDouble);
    EXPECT_EQ(h.output(0).dataType, kBoolean);
}

// Takes a harness to the point where work vectors can be sized: the metric vectors need the
// input's data type, which is set last.
void propagate(CallbackHarness& h, int rows, int type) {
    prepare(h);
    ASSERT_EQ(h.proposeInputDims(0, {rows, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, type), "");
}

TEST(TcmShell, WorkVectorsAndRunTimeParameters) {
    for (int type : {kDouble, kSingle}) {
        CallbackHarness h("blktrellisdecoder", params8psk());
        propagate(h, 6, type);
        h.record().rates.resize(1);
        // A period of -1 is an inherited sample time and is accepted at this stage, unlike the 0.0
        // used at the end of the test.
        h.record().rates[0].period = -1.0;
        ASSERT_EQ(h.setWorkWidths(), "");
        // Widths follow the code and not the six input rows: bMetric has 2^n = 8 entries, stMetric
        // and tMetric have S = 4, and the two traceback vectors have S x (D + 1) = 4 x 6 = 24.
        // Metrics take the input's type, so a single input changes four of the seven rows.
        const struct {
            const char* name;
            int width;
            int type;
            int usage;
        } want[] = {{"bMetric", 8, type, 2},    {"stMetric", 4, type, 1}, {"tMetric", 4, type, 2},
                    {"tbState", 24, kUint32, 1}, {"tbInput", 24, kUint32, 1}, {"tbPtr", 1, kInt32, 1},
                    {"maxVal", 1, type, 1}};
        ASSERT_EQ(h.record().dworks.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(h.dwork(i).name, want[i].name);
            EXPECT_EQ(h.dwork(i).width, want[i].width) << want[i].name;
            EXPECT_EQ(h.dwork(i).dataType, want[i].type) << want[i].name;
            EXPECT_EQ(h.dwork(i).usage, want[i].usage) << want[i].name;
            EXPECT_EQ(h.dwork(i).complexity, 0) << want[i].name;
            EXPECT_EQ(h.dwork(i).orvIdentifier, want[i].name);
        }
        // The next-state table comes before the output table here, the reverse of the dialog
        // order, so the dialog indices begin 4, 3. The tables are stored as uint32, while the
        // constellation parts take the input's type.
        const struct {
            const char* name;
            int dialog;
            int type;
        } rtps[] = {{"StateVec", 4, kUint32}, {"OutputVec", 3, kUint32}, {"RealSigPts", 5, type}, {"ImagSigPts", 6, type}};
        ASSERT_EQ(h.record().rtps.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(h.record().rtps[i].name, rtps[i].name);
            EXPECT_EQ(h.record().rtps[i].dialogIndex, rtps[i].dialog);
            EXPECT_EQ(h.record().rtps[i].dataType, rtps[i].type);
        }
        EXPECT_TRUE(h.record().multipleExecInstances);
    }
    CallbackHarness c("blktrellisdecoder", params8psk());
    propagate(c, 6, kDouble);
    c.record().rates.resize(1);
    // A period of 0.0 is continuous time. It is refused before any work vector is registered,
    // which the empty list confirms.
    c.record().rates[0].period = 0.0;
    EXPECT_EQ(c.setWorkWidths(), "dspshared:system:sampleTimeNotDiscrete");
    EXPECT_TRUE(c.record().dworks.empty());
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(TcmShell, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = params8psk();
    // The valid shape is 6 x 1, and the guards are tried on the signal input and the output. An
    // empty list of faults means every guard refused as it should; on failure gtest prints the
    // entries that are left.
    const ShapeGuardCase guards{"blktrellisdecoder", params, {{Side::input, 0}, {6, 1}},
                                {{Side::input, 0}, {Side::output, 0}}, 6, {0}};
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
