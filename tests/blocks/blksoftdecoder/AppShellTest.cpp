// The APP decoder's shell: registration, parameter checks and the mended
// bounds, port propagation (through the simulator from input 0, through the
// per-callback harness from the other ports), data types, work vectors and
// run-time parameters per algorithm, and a failed start-up allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppCodes.h"
#include "AppModel.h"
#include "callback_harness.h"
#include "hostutil/FaultInjection.h"
#include "libyx/yx.h"
#include "shape_guards.h"

namespace apptest {
namespace {

using cbtest::CallbackHarness;
using Dims = std::vector<int>;

// The valid starting point that the tests below alter: k = 2, n = 3 and S = 8, so a frame of T
// trellis steps has 2T values on input 0 and output 0, and 3T on input 1 and output 1.
AppSetup setup23() {
    AppSetup s;
    s.code = code23();
    return s;
}

TEST(AppShell, PortsOptionsAndRegistration) {
    CallbackHarness h("blksoftdecoder", appLiterals(setup23()));
    ASSERT_EQ(h.registerAndCheck(), "");
    ASSERT_EQ(h.record().inputs.size(), 2u);
    ASSERT_EQ(h.record().outputs.size(), 2u);
    // Before propagation the dimensions, type, frame status and dimensions mode of a port are all
    // open. Only complexity is fixed from the start, at real.
    for (int port = 0; port < 2; ++port) {
        EXPECT_FALSE(h.input(port).dimsKnown());
        EXPECT_EQ(h.input(port).dataType, -1);
        EXPECT_EQ(h.input(port).frame, -1);
        EXPECT_EQ(h.input(port).complexity, 0);
        EXPECT_EQ(h.input(port).directFeedThrough, 1);
        EXPECT_EQ(h.input(port).requiredContiguous, 1);
        EXPECT_EQ(h.input(port).optimOpts, 1);
        EXPECT_EQ(h.input(port).dimsMode, -1);
        EXPECT_EQ(h.output(port).complexity, 0);
        EXPECT_EQ(h.output(port).optimOpts, 1);
        EXPECT_EQ(h.output(port).dimsMode, -1);
    }
    // The option word is compared whole, so adding or dropping a single flag fails here.
    EXPECT_EQ(h.record().options, 0x21281022u);
    EXPECT_TRUE(h.record().orvcg);
    // The number of work vectors is left open at registration because it depends on the algorithm:
    // four for true APP and max, six for max*.
    EXPECT_EQ(h.record().numDWork, -1);
    // The user data is still null after registration; the start-up test at the end relies on the
    // same state when mdlStart fails.
    EXPECT_EQ(h.record().userData, nullptr);
    EXPECT_NE(h.record().dimsModeFcn, nullptr);
    // All ten parameters are fixed during a run. Table sizes and work vector widths follow from
    // them, for example the width of beta from S.
    ASSERT_EQ(h.record().tunable.size(), 10u);
    for (int t : h.record().tunable) EXPECT_EQ(t, 0);
}

// Proposals to input 0 through the simulator (it proposes inputs in port
// order).
TEST(AppShell, DimensionsFromInput0) {
    // With k = 2, eight values make four whole steps, while seven leave half a step over. The 8 x
    // 2 case has a valid row count, so only its second column can be the cause of the refusal.
    const struct {
        Dims dims;
        const char* error;
    } cases[] = {
        {{8, 1}, ""},
        {{7, 1}, "comm:system:inDimNotConsistentTrellisOutDecd"},
        {{8, 2}, "dspshared:system:multChanNotSupport"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dims[0] * 10 + c.dims[1]);
        AppSetup s = setup23();
        sim::Model m("model");
        sim::SourceSpec lu;
        lu.dims = c.dims;
        // The source's frame holds all elements of the matrix, so the 8 x 2 case needs 16 and not
        // 8.
        lu.frameSize = c.dims[0] * c.dims[1];
        lu.frameBased = true;
        m.addSource("lu", lu);
        sim::SourceSpec lc;
        // Twelve values are four steps of n = 3, which agrees with the valid case on input 0. A
        // refusal therefore comes from the dimensions under test.
        lc.frameSize = 12;
        lc.frameBased = true;
        m.addSource("lc", lc);
        m.addBlock("dec", "blksoftdecoder", sim::literalParams(appLiterals(s)));
        m.connect("lu", 0, "dec", 0);
        m.connect("lc", 0, "dec", 1);
        std::string error;
        try {
            // Stopping after propagation is enough, since the port dimensions are settled by then
            // and no frame has to be decoded.
            m.initializeThrough(sim::Stage::propagation);
        } catch (const sim::BlockError& e) {
            error = e.id();
            // This id only says that some proposal was refused, so the text is appended to let a
            // failing comparison show the reason.
            if (error == "host:system:propagationRefused") error += " " + e.text();
        }
        EXPECT_EQ(error, c.error);
        // Input 0 alone settles the rest: 8 / 2 = 4 steps, hence 4 x 3 = 12 values on the coded
        // ports and 8 on output 0.
        if (error.empty()) {
            EXPECT_EQ(m.block("dec").input(1).dims, (Dims{12, 1}));
            EXPECT_EQ(m.block("dec").output(0).dims, (Dims{8, 1}));
            EXPECT_EQ(m.block("dec").output(1).dims, (Dims{12, 1}));
        }
    }
}

// The mirror proposals, from an output or from input 1 first, one callback
// at a time; with no proposal the defaults are one trellis step.
TEST(AppShell, DimensionsFromTheOtherPorts) {
    enum Where { in1, out0, out1, defaults };
    // Ports that carry the n-bit side must hold a multiple of 3 and output 0 a multiple of 2, so
    // 13 and 7 are refused. The message id depends on both the direction of the port and the side
    // it carries. The matrix cases 8 x 2 and 12 x 3 have valid row counts and fail on their
    // columns alone.
    const struct {
        Where where;
        Dims dims;
        const char* error;
    } cases[] = {
        {in1, {12, 1}, ""},
        {out0, {8, 1}, ""},
        {out1, {12, 1}, ""},
        {defaults, {}, ""},
        {in1, {13, 1}, "comm:system:inDimNotConsistentTrellisInDecd"},
        {out0, {7, 1}, "comm:system:outDimNotConsistentTrellisOutDecd"},
        {out1, {13, 1}, "comm:system:outDimNotConsistentTrellisInDecd"},
        {out0, {8, 2}, "dspshared:system:multChanNotSupport"},
        {in1, {12, 3}, "dspshared:system:multChanNotSupport"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.where) + " " + (c.dims.empty() ? "" : std::to_string(c.dims[0])));
        // Each case gets its own harness, so no port already sized by an earlier proposal can
        // influence the next one.
        CallbackHarness h("blksoftdecoder", appLiterals(setup23()));
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        std::string error;
        switch (c.where) {
        case in1: error = h.proposeInputDims(1, c.dims); break;
        case out0: error = h.proposeOutputDims(0, c.dims); break;
        case out1: error = h.proposeOutputDims(1, c.dims); break;
        case defaults: error = h.setDefaultDims(); break;
        }
        EXPECT_EQ(error, c.error);
        // After a refusal the port dimensions are not compared; only the message counts.
        if (!error.empty()) continue;
        // The accepted proposals all describe four steps (12 / 3 or 8 / 2). The defaults give one
        // step, so 2 and 3 values.
        const int symbols = c.where == defaults ? 1 : 4;
        EXPECT_EQ(h.input(0).dims, (Dims{2 * symbols, 1}));
        EXPECT_EQ(h.input(1).dims, (Dims{3 * symbols, 1}));
        EXPECT_EQ(h.output(0).dims, (Dims{2 * symbols, 1}));
        EXPECT_EQ(h.output(1).dims, (Dims{3 * symbols, 1}));
    }
}

TEST(AppShell, DataTypes) {
    // Through the simulator, single sources must turn all four ports to single, not only the
    // inputs they feed.
    AppSetup s = setup23();
    s.dataType = 1;
    auto m = appModel(s, std::vector<double>(8, 0.5), std::vector<double>(12, -0.5));
    m->initializeThrough(sim::Stage::propagation);
    for (int port = 0; port < 2; ++port) {
        EXPECT_EQ(m->block("dec").input(port).dataType, 1);
        EXPECT_EQ(m->block("dec").output(port).dataType, 1);
    }

    // Every proposal below starts on a new harness with its types still open, so an earlier
    // proposal cannot decide the result.
    CallbackHarness h("blksoftdecoder", appLiterals(setup23()));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // Input 1 is used because the simulator proposes input 0 first; the callback has to name the
    // port it was called for, here in the message values.
    EXPECT_EQ(h.proposeInputType(1, 2), "dspshared:system:inDataTypeNotFloat");
    EXPECT_EQ(h.firstErrorArgs(), std::vector<std::string>{""});
    EXPECT_EQ(h.firstErrorValues(), "input 1 is int8");
    CallbackHarness o("blksoftdecoder", appLiterals(setup23()));
    ASSERT_EQ(o.registerAndCheck(), "");
    o.beginPropagation();
    EXPECT_EQ(o.proposeOutputType(1, 6), "dspshared:system:outDataTypeNotFloat");
    CallbackHarness d("blksoftdecoder", appLiterals(setup23()));
    ASSERT_EQ(d.registerAndCheck(), "");
    d.beginPropagation();
    // One accepted type at the last output is enough to set all four ports, since the block uses a
    // single floating-point type throughout.
    EXPECT_EQ(d.proposeOutputType(1, 1), "");
    for (int port = 0; port < 2; ++port) {
        EXPECT_EQ(d.input(port).dataType, 1);
        EXPECT_EQ(d.output(port).dataType, 1);
    }
}

TEST(AppShell, WorkVectorsAndRunTimeParametersPerAlgorithm) {
    // True APP appears in both types because its constants differ between them. The order of the
    // names matters: they are compared by index.
    const struct {
        int algorithm;
        int type;
        std::vector<std::string> dworks;
        std::vector<std::string> rtps;
    } cases[] = {
        {1, 0, {"branchMetric", "alpha", "beta", "currAlphaFlag"},
         {"OutputVec", "StateVec", "trueAPPIntMaxRTP", "trueAPPFloorRTP", "trueAPPIntMaxExpRTP", "trueAPPFloorExpRTP"}},
        {1, 1, {"branchMetric", "alpha", "beta", "currAlphaFlag"},
         {"OutputVec", "StateVec", "trueAPPIntMaxRTP", "trueAPPFloorRTP", "trueAPPIntMaxExpRTP", "trueAPPFloorExpRTP"}},
        {2, 0, {"branchMetric", "alpha", "beta", "currAlphaFlag", "maxStarUInput", "maxStarCInput"},
         {"OutputVec", "StateVec", "MaxStarTableVec"}},
        {3, 1, {"branchMetric", "alpha", "beta", "currAlphaFlag"}, {"OutputVec", "StateVec"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.algorithm) + " type " + std::to_string(c.type));
        AppSetup s = setup23();
        s.algorithm = c.algorithm;
        s.dataType = c.type;
        s.maxStarTable = "[3 2 1 1]";
        s.maxStarTableLength = "4";
        auto m = appModel(s, std::vector<double>(8, 0.5), std::vector<double>(12, -0.5));
        m->initialize();
        sim::Block& b = m->block("dec");
        ASSERT_EQ(b.numDWorks(), static_cast<int>(c.dworks.size()));
        // For S = 8 and a frame of four steps: alpha holds two sets of 8 states (16), beta one set
        // for each step (8 x 4 = 32), and the max* copies the two inputs (2 x 4 = 8 and 3 x 4 =
        // 12). The loop stops at numDWorks, so the last two widths are used only under max*.
        const int widths[6] = {32, 16, 32, 1, 8, 12};
        for (int i = 0; i < b.numDWorks(); ++i) {
            EXPECT_EQ(b.dwork(i).name, c.dworks[static_cast<std::size_t>(i)]);
            EXPECT_EQ(b.dwork(i).width, widths[i]);
            // Vector 3, the flag, is int8 whatever the port type is; the others follow the ports.
            EXPECT_EQ(b.dwork(i).dataType, i == 3 ? 2 : c.type);
            EXPECT_EQ(b.dwork(i).usage, 2);
        }
        ASSERT_EQ(b.record()->numRunTimeParams, static_cast<int>(c.rtps.size()));
        for (int i = 0; i < b.record()->numRunTimeParams; ++i) {
            EXPECT_EQ(std::string(b.runTimeParam(i)->name), c.rtps[static_cast<std::size_t>(i)]);
            // The first two parameters are the trellis tables, which stay uint32 even with single
            // ports. Everything after them takes the port type.
            EXPECT_EQ(b.runTimeParam(i)->dataTypeId, i < 2 ? 7 : c.type);
        }
        if (c.algorithm == 1) {
            // For single ports the expected exponentials are computed in double and then cast to
            // float, so the comparison can be exact instead of within a tolerance.
            const std::vector<double> want =
                c.type == 0 ? std::vector<double>{600, -740, std::exp(600.0), std::exp(-740.0)}
                            : std::vector<double>{85, -100, static_cast<float>(std::exp(85.0)),
                                                  static_cast<float>(std::exp(-100.0))};
            // The constants start at index 2, behind the two tables, in the order upper limit,
            // floor and then their exponentials.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(b.runTimeParamValues(2 + i), std::vector<double>{want[i]}) << i;
        }
    }
}

// maxStarUInput and maxStarCInput are registered before branchMetric: a
// refused "MaxStarTableVec" ends the callback with only those two named.
TEST(AppShell, MaxStarVectorsAreRegisteredFirst) {
    hostutil::faults::FaultScope scope;
    AppSetup s = setup23();
    s.algorithm = 2;
    s.maxStarTable = "[1 0]";
    s.maxStarTableLength = "2";
    CallbackHarness h("blksoftdecoder", appLiterals(s));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {8, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    // The fault is armed only after registration and the proposals have succeeded, so it strikes
    // inside setWorkWidths.
    hostutil::faults::failCall(hostutil::faults::Service::runTimeParam, 1);
    EXPECT_EQ(h.setWorkWidths(), "host:system:rtpRefused");
    // All six slots already exist although only two have names, so the count is set before the
    // vectors are described. The empty name in slot 0 shows that the callback ended before
    // reaching branchMetric.
    ASSERT_EQ(h.record().dworks.size(), 6u);
    EXPECT_EQ(h.dwork(4).name, "maxStarUInput");
    EXPECT_EQ(h.dwork(5).name, "maxStarCInput");
    EXPECT_EQ(h.dwork(0).name, "");
}

// Builds a real table too large to write as a literal. Zero is a valid entry in both trellis
// tables, because it lies below S and below 2^n for any code.
yxArray_tag* zeros(std::size_t rows, std::size_t cols) {
    return yxCreateDoubleMatrix_730(rows, cols, 0);
}

TEST(AppShell, ParameterFaults) {
    const std::string k2 = "2";
    // Each case replaces a few literals of the valid setup, by parameter index: 0 is k, 1 is n, 2
    // is S, 3 the outputs, 4 the next states, 6 the algorithm, and 7 to 9 the max* table, its
    // length and its scale. An empty error means that the block must accept the settings.
    const struct {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        const char* error;
    } cases[] = {
        {"algorithm 4", {{6, "4"}}, "velshared:system:popupParamInvalid"},
        {"k = 0", {{0, "0"}}, "velshared:system:paramCheckFailed"},
        {"k = 31", {{0, "31"}}, "velshared:system:paramCheckFailed"},
        {"k = 128", {{0, "128"}}, "velshared:system:paramCheckFailed"},
        {"n = 33", {{1, "33"}}, "velshared:system:paramCheckFailed"},
        {"S x 2^k beyond 32 bits", {{0, "30"}, {2, "4"}}, "comm:system:trellisMemoryTooLarge"},
        {"S x 2^k beyond the budget", {{0, "20"}}, "comm:system:decoderSizeTooLarge"},
        {"short tables", {{3, "[0 1; 2 3]"}}, "comm:system:trellisTableWrongShape"},
        {"next state equal to S", {{4, "[0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 8]"}},
         "comm:system:trellisNotConsistentWithParams"},
        {"output equal to 2^n", {{3, "[0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 8]"}},
         "comm:system:trellisNotConsistentWithParams"},
        {"negative table entry", {{3, "[0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 -1]"}},
         "velshared:system:paramCheckFailed"},
        {"max* length beyond the table", {{6, "2"}, {7, "[3 2 1]"}, {8, "4"}, {9, "1"}},
         "velshared:system:paramCheckFailed"},
        {"max* negative length", {{6, "2"}, {7, "[3 2 1]"}, {8, "-1"}, {9, "1"}}, "velshared:system:paramCheckFailed"},
        {"max* scale 0", {{6, "2"}, {7, "[3 2 1]"}, {8, "3"}, {9, "0"}}, "velshared:system:paramCheckFailed"},
        {"max* scale 0.5", {{6, "2"}, {7, "[3 2 1]"}, {8, "3"}, {9, "0.5"}}, "velshared:system:paramCheckFailed"},
        {"max* complex table", {{6, "2"}, {7, "[3 2i 1]"}, {8, "3"}, {9, "2"}}, "velshared:system:paramCheckFailed"},
        {"max* scale 2.7, length 3.9", {{6, "2"}, {7, "[3 2 1]"}, {8, "3.9"}, {9, "2.7"}}, ""},
        {"max* empty table", {{6, "2"}, {7, "[]"}, {8, "0"}, {9, "1"}}, ""},
        {"max settings unchecked under max", {{6, "3"}, {7, "[3 2 1]"}, {8, "99"}, {9, "0"}}, ""},
    };
    // The sizes are refused in stages. k = 31 fails its own range check; k = 30 passes it, but 4 x
    // 2^30 = 2^32 entries do not fit 32 bits; k = 20 with S = 8 fits, but its 8388608 entries
    // exceed the budget.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallbackHarness h("blksoftdecoder", appLiterals(setup23()));
        // Table entries are checked against S and 2^n, both 8 here, so 7 is the largest allowed.
        // Length 3.9 with a three-entry table is accepted while 4 is refused, so the fraction is
        // dropped before the comparison. Under algorithm 3 even length 99 and scale 0 pass,
        // because the max* settings are not looked at.
        for (const auto& [index, literal] : c.changes) h.setParam(index, literal);
        EXPECT_EQ(h.registerAndCheck(), c.error) << h.firstErrorText();
    }
}

// n x (rows / k) and S x T beyond 32 bits.
TEST(AppShell, DerivedSizesBeyond32BitsAreRefused) {
    AppSetup s;
    // One state and n = 32, the largest n accepted, make the coded side grow 32 times faster than
    // the input.
    s.code = Code{1, 32, 1, {0, 1}, {0, 0}};
    CallbackHarness h("blksoftdecoder", appLiterals(s));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // 2^26 steps x 32 = 2^31 values, one more than a signed 32-bit width can hold. The refusal
    // comes during the proposal, where the coded width is derived.
    EXPECT_EQ(h.proposeInputDims(0, {1 << 26, 1}), "comm:system:frameSizeTooLarge");

    AppSetup wide;
    // The tables stay empty here and are replaced below by 65536 x 2 zero matrices, one row for
    // each state and one column for each input bit value.
    wide.code = Code{1, 1, 65536, {}, {}};
    CallbackHarness w("blksoftdecoder", appLiterals(wide));
    w.setParam(3, zeros(65536, 2)).setParam(4, zeros(65536, 2));
    ASSERT_EQ(w.registerAndCheck(), "");
    w.beginPropagation();
    // With k = n = 1 every port is only 32768 wide, so propagation succeeds. Just the work vector
    // beta, 65536 x 32768 = 2^31 elements, is too large, which is why the refusal waits for
    // setWorkWidths.
    ASSERT_EQ(w.proposeInputDims(0, {32768, 1}), "");
    ASSERT_EQ(w.proposeInputType(0, 0), "");
    EXPECT_EQ(w.setWorkWidths(), "comm:system:frameSizeTooLarge");
    EXPECT_EQ(w.firstErrorValues(),
              "the backward metrics, Parameter 2 (S, number of trellis states) x the trellis steps of a frame: "
              "parameter 2 is 65536, 32768 steps, 2147483648 elements, at most 2147483647");
}

// bnCalloc fails in mdlStart: its own message stands, the user data stays
// null and a step does nothing.
TEST(AppShell, FailedStartAllocationLeavesTheBlockInert) {
    hostutil::faults::FaultScope scope;
    CallbackHarness h("blksoftdecoder", appLiterals(setup23()));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {8, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    // Arming the fault after allocate makes it fall on the block's own request in mdlStart, with
    // the ports' memory already in place.
    hostutil::faults::failCall(hostutil::faults::Service::blockMemory, 1);
    EXPECT_EQ(h.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    // Exactly one message is allowed: a second, more general one would hide the cause.
    EXPECT_EQ(h.errors().size(), 1u);
    EXPECT_EQ(h.record().userData, nullptr);
    h.clearMessages();
    // The value 5 is a marker. If it is still there after the step, the block wrote nothing to its
    // output; the step must also raise no new message, hence the clearing above.
    h.outputData<double>(0)[0] = 5.0;
    EXPECT_EQ(h.outputs(), "");
    EXPECT_EQ(h.outputData<double>(0)[0], 5.0);
    // Termination also has to cope with null user data, since it is called here after the failed
    // start.
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

// A failed buffer of the true-APP constants ends mdlSetWorkWidths with the
// memory message.
TEST(AppShell, FailedConstantBufferIsReported) {
    hostutil::faults::FaultScope scope;
    // Failing the first and the third request covers a failure before any buffer exists and one
    // after earlier buffers have been obtained.
    for (int call : {1, 3}) {
        CallbackHarness h("blksoftdecoder", appLiterals(setup23()));
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeInputDims(0, {8, 1}), "");
        ASSERT_EQ(h.proposeInputType(0, 0), "");
        hostutil::faults::failCall(hostutil::faults::Service::tableMemory, static_cast<std::uint64_t>(call));
        EXPECT_EQ(h.setWorkWidths(), "dspshared:system:memoryAllocationFailed") << call;
        // Disarming at the end of each pass keeps a leftover fault from striking the registration
        // of the next harness.
        hostutil::faults::disarmAll();
    }
}

}  // namespace
// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port.
TEST(AppShell, MoreThanTwoDimensionsAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = appLiterals(setup23());
    // The starting proposal of 6 x 1 is valid, three steps of k = 2, so a refusal can only be due
    // to the number of dimensions. All four ports are listed, because each has its own way into
    // the block.
    const ShapeGuardCase guards{"blksoftdecoder", params, {{Side::input, 0}, {6, 1}},
                                {{Side::input, 0}, {Side::input, 1}, {Side::output, 0}, {Side::output, 1}}, 6, {}};
    // The helper returns its findings as a list of strings, so a failing comparison prints them;
    // an empty list is a pass.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace apptest
