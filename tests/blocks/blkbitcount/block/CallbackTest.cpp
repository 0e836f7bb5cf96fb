// One callback at a time: the dialog checks, port propagation, rates, the
// callbacks without a record, and the kernel's disabled (0) targets.
#include <gtest/gtest.h>

#include <cstdint>

#include "ErrorRateModel.h"
#include "callback_harness.h"
#include "hostutil/FaultInjection.h"
#include "shape_guards.h"
#include "sim/model_file.h"

namespace {

using cbtest::CallbackHarness;
namespace faults = hostutil::faults;

// The tests change entries by index: 0 and 1 are the delays, 2 the mode, 4 the kind of output, 5
// the variable name, 6 the reset port, 7 the stop option, and 8 and 9 the targets for errors and
// symbols.
const std::vector<std::string> kParams = {"0", "0", "1", "[]", "2", "'ber'", "0", "0", "100", "1000"};

TEST(ErrorRateChecks, DialogValues) {
    // An empty expected id means that the value is accepted. The targets at 8 and 9 are judged
    // only with the stop option on, so "0" is refused at index 8 with it and accepted without.
    const struct {
        int index;
        const char* value;
        bool stop;
        const char* expected;
    } rows[] = {
        {8, "0", true, "comm:system:targNumErrorsWrongValue"},
        {8, "2.5", true, "comm:system:targNumErrorsWrongValue"},
        {8, "-3", true, "comm:system:targNumErrorsWrongValue"},
        {8, "inf", true, ""},
        {8, "[]", true, ""},
        {8, "0", false, ""},
        {9, "0", true, "comm:system:maxNumSymWrongValue"},
        {9, "7.5", true, "comm:system:maxNumSymWrongValue"},
        {9, "inf", true, ""},
        {9, "2.5", false, ""},
        {0, "2147483647", false, "comm:system:errRateDelaysTooLarge"},
        {0, "2147483646", false, ""},
        {1, "2147483647", false, "comm:system:errRateDelaysTooLarge"},
        {0, "-1", false, "velshared:system:paramCheckFailed"},
        {1, "1.5", false, "velshared:system:paramCheckFailed"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.index) + " = " + r.value);
        CallbackHarness h("blkbitcount", kParams);
        h.setParam(7, r.stop ? "1" : "0");
        // Makes the sum 1 + 2147483647, which is beyond int32. With p1 at 0, p0 is refused at
        // 2147483647 already and accepted one lower.
        if (r.index == 1) h.setParam(0, "1");
        h.setParam(r.index, r.value);
        EXPECT_EQ(h.checkParameters(), r.expected);
    }
}

// With workspace output (p4 = 1), p5 must be a variable name; with port
// output it is not read.
TEST(ErrorRateChecks, WorkspaceVariableName) {
    // The longest accepted name has 63 characters; the row with one more v must fail.
    const std::string longest(63, 'v');
    // The last row is given its length of 7 because the name holds a NUL, at which a plain string
    // literal would end and leave an unclosed quote.
    const struct {
        const char* output;
        std::string name;
        bool valid;
    } rows[] = {
        {"1", "'ber'", true},        {"1", "'bit_Errors2'", true}, {"1", "'" + longest + "'", true},
        {"1", "''", false},          {"1", "'2x'", false},         {"1", "'_x'", false},
        {"1", "'a b'", false},       {"1", "'x-y'", false},        {"1", "'" + longest + "v'", false},
        {"1", "3", false},           {"1", "['ab'; 'cd']", false}, {"2", "''", true},
        {"2", "3", true},            {"1", std::string("'ber\0x'", 7), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string("p4 = ") + r.output + ", p5 = " + r.name);
        CallbackHarness h("blkbitcount", kParams);
        h.setParam(4, r.output).setParam(5, r.name);
        const std::string error = h.checkParameters();
        EXPECT_EQ(error, r.valid ? "" : "velshared:system:paramCheckFailed");
        // The id is shared with other parameter checks, so the text is examined too, to make sure
        // that it was p5 that failed.
        if (!r.valid) {
            EXPECT_NE(h.firstErrorText().find(
                          "Parameter 5 (Workspace variable name): the value must be a workspace variable name"),
                      std::string::npos)
                << h.firstErrorText();
        }
    }
}

// The start-up count holds p0 + p1 in int32: 2147483646 + 1 fits, + 2 not.
TEST(ErrorRateChecks, DelaySumBeyondInt32) {
    CallbackHarness h("blkbitcount", kParams);
    h.setParam(0, "2147483646").setParam(1, "1");
    EXPECT_EQ(h.checkParameters(), "");
    // The same harness is checked again with only p1 changed, so the refusal comes from the sum
    // and not from p0.
    h.setParam(1, "2");
    EXPECT_EQ(h.checkParameters(), "comm:system:errRateDelaysTooLarge");
}

TEST(ErrorRatePorts, SizesByMode) {
    // Two data inputs are there in each row. Mode 3 adds one and the reset option another, which
    // makes four with both; an output port exists only when p4 is 2.
    const struct {
        const char* mode;
        const char* output;
        const char* reset;
        int inputs;
        int outputs;
    } rows[] = {{"1", "2", "0", 2, 1}, {"2", "2", "1", 3, 1}, {"3", "2", "0", 3, 1},
                {"3", "1", "1", 4, 0}, {"1", "1", "0", 2, 0}};
    for (const auto& r : rows) {
        CallbackHarness h("blkbitcount", kParams);
        h.setParam(2, r.mode).setParam(3, "[1]").setParam(4, r.output).setParam(6, r.reset);
        ASSERT_EQ(h.registerAndCheck(), "");
        EXPECT_EQ(h.record().inputs.size(), static_cast<size_t>(r.inputs));
        EXPECT_EQ(h.record().outputs.size(), static_cast<size_t>(r.outputs));
    }
}

TEST(ErrorRatePorts, MoreThanOneColumnIsRefused) {
    CallbackHarness h("blkbitcount", kParams);
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // A column and a one-dimensional size of the same length are both accepted; refusal starts
    // with the second column.
    EXPECT_EQ(h.proposeInputDims(0, {4, 1}), "");
    EXPECT_EQ(h.proposeInputDims(1, {4}), "");
    // A fresh harness, so that the two-column size meets an input 1 that has no size yet.
    CallbackHarness wide("blkbitcount", kParams);
    ASSERT_EQ(wide.registerAndCheck(), "");
    wide.beginPropagation();
    EXPECT_EQ(wide.proposeInputDims(1, {4, 2}), "dspshared:system:multChanNotSupport");
}

TEST(ErrorRatePorts, AttributesGoToBothDataPorts) {
    // Proposes on either input in turn, since propagation may reach the block from both sides.
    // Type, complexity and dimensions mode must then stand on both data ports.
    for (int from : {0, 1}) {
        CallbackHarness h("blkbitcount", kParams);
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        EXPECT_EQ(h.proposeInputType(from, 4), "");
        EXPECT_EQ(h.proposeInputComplexity(from, 1), "");
        EXPECT_EQ(h.proposeDimsMode(from, 1), "");
        for (int port : {0, 1}) {
            EXPECT_EQ(h.input(port).dataType, 4);
            EXPECT_EQ(h.input(port).complexity, 1);
            EXPECT_EQ(h.input(port).dimsMode, 1);
        }
    }
}

TEST(ErrorRatePorts, ResetTypeMustBeDoubleOrBoolean) {
    CallbackHarness h("blkbitcount", kParams);
    h.setParam(6, "1");
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // With two data inputs the reset port is input 2. Type 8 is accepted and 6 refused; the id of
    // the refusal is left open.
    EXPECT_EQ(h.proposeInputType(2, 8), "");
    EXPECT_NE(h.proposeInputType(2, 6), "");
}

// A one-dimensional port of width W is W x 1 against the other port.
TEST(ErrorRatePorts, TxRxAgreementInWorkWidths) {
    // A single element goes with any length, as {1} with {5}. The text of the error stays the same
    // for all sizes, and the sizes are reported separately, in the form each port was given.
    const struct {
        std::vector<int> tx, rx;
        const char* expected;
        const char* values;  // the two sizes, beside the text
    } rows[] = {{{4}, {4, 1}, "", ""},
                {{4, 1}, {4}, "", ""},
                {{1}, {5}, "", ""},
                {{4}, {1, 1}, "", ""},
                {{4}, {3}, "comm:system:txRxLengthsDiffer", "Tx input 0 is [4], Rx input 1 is [3]"},
                {{4, 1}, {3, 1}, "comm:system:txRxLengthsDiffer", "Tx input 0 is [4x1], Rx input 1 is [3x1]"}};
    for (const auto& r : rows) {
        CallbackHarness h("blkbitcount", kParams);
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        // Each size is acceptable by itself, so both proposals succeed. The disagreement is found
        // only in setWorkWidths, when both are known.
        ASSERT_EQ(h.proposeInputDims(0, r.tx), "");
        ASSERT_EQ(h.proposeInputDims(1, r.rx), "");
        // Set on input 0 alone; AttributesGoToBothDataPorts shows that input 1 follows.
        ASSERT_EQ(h.proposeInputType(0, 0), "");
        ASSERT_EQ(h.proposeInputComplexity(0, 0), "");
        EXPECT_EQ(h.setWorkWidths(), r.expected);
        EXPECT_EQ(h.firstErrorValues(), r.values);
        if (*r.expected != '\0') {
            EXPECT_EQ(h.firstErrorText(), "The transmitted signal (input 0) and the received signal (input 1) must "
                                          "have the same size, or one of them must be a single element.");
        }
    }
}

TEST(ErrorRateRates, ContinuousPeriodIsRefused) {
    CallbackHarness h("blkbitcount", kParams);
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // A period of 0 stands for continuous time. The refusal is expected from
    // mdlInitializeSampleTimes, so the result of the proposal is not looked at.
    h.proposeInputSampleTime(0, 0.0, 0.0);
    EXPECT_EQ(h.call("mdlInitializeSampleTimes"), "dspshared:system:sampleTimeNotDiscrete");
}

TEST(ErrorRateRates, OffsetsInTheSimulator) {
    ErrorRateSetup s;
    s.tx = {1};
    s.rx = {1};
    // An offset of its own is refused by the block when the model runs.
    s.offset = 0.5;
    auto offset = errorRateModel(s);
    EXPECT_EQ(runModel(*offset, 1), "dspshared:system:sampleTimeOffsetNotZero");
    // The offset is taken back before the second model is built, so that its three steps test
    // triggering alone.
    s.offset = 0.0;
    s.triggerSteps = {0, 2};
    auto triggered = errorRateModel(s);
    EXPECT_EQ(runModel(*triggered, 3), "");
}

// A harness block of four-sample double frames, started, with the given
// dialog values; mdlStart's result returned.
std::string startBlock(CallbackHarness& h) {
    // Follows the order in which a simulation prepares a block: sizes, propagation, work widths,
    // allocation, start. An error in sizes or work widths ends it early, and that id is returned
    // in place of the one from mdlStart.
    std::string e = h.initializeSizes();
    if (!e.empty()) return e;
    h.beginPropagation();
    h.proposeInputDims(0, {4});
    h.proposeInputDims(1, {4});
    h.proposeInputType(0, 0);
    h.proposeInputComplexity(0, 0);
    if (!(e = h.setWorkWidths()).empty()) return e;
    h.allocate();
    return h.call("mdlStart");
}

// After mdlStart failed to get its record, both run callbacks do nothing.
TEST(ErrorRateCallbacks, NoRecordAfterFailedStart) {
    faults::FaultScope scope;
    CallbackHarness h("blkbitcount", kParams);
    // Armed before the start, so that the request for the block's record fails. The scope is
    // declared first and so outlives the harness.
    faults::failEveryCall(faults::Service::blockMemory);
    EXPECT_EQ(startBlock(h), "dspshared:system:memoryAllocationFailed");
    // Disarmed before the run callbacks, so that what they do follows from the missing record and
    // not from a further injected fault.
    faults::disarmAll();
    EXPECT_EQ(h.record().userData, nullptr);
    // Clears the message of the failed start, which could otherwise be taken for one from the
    // callbacks below.
    h.clearMessages();
    EXPECT_EQ(h.call("mdlInitializeConditions"), "");
    EXPECT_EQ(h.outputs(), "");
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

// Targets of 0 (reachable only past the dialog checks, through the run-time
// parameters) disable their condition; a reached target asks for the stop
// at every later step.
TEST(ErrorRateCallbacks, ZeroTargetDisablesItsCondition) {
    // Each step adds 4 symbols, all wrong, so both counts are 4 after the first step and 8 after
    // the second. A target of 8 is met in the second step, a target of 100 in neither.
    const struct {
        const char* errors;
        const char* symbols;
        bool stops;
    } rows[] = {{"0", "0", false}, {"0", "8", true}, {"8", "0", true}, {"100", "0", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.errors) + " " + r.symbols);
        CallbackHarness h("blkbitcount", kParams);
        h.setParam(7, "1").setParam(8, r.errors).setParam(9, r.symbols);
        // The zero targets get through here, while checkParameters refuses them with the stop
        // option on.
        ASSERT_EQ(startBlock(h), "");
        ASSERT_EQ(h.call("mdlInitializeConditions"), "");
        double* tx = h.inputData<double>(0);
        for (int k = 0; k < 4; ++k) tx[k] = 1.0;  // rx stays 0: every sample wrong
        EXPECT_EQ(h.outputs(), "");
        // No row may stop yet: the counts stand at 4, and a target of 0 must not count as reached.
        EXPECT_FALSE(h.record().stopRequested);
        EXPECT_EQ(h.outputs(), "");
        // With "0" and "8" the symbols alone ask for the stop, with "8" and "0" the errors alone;
        // two zeros leave the block running.
        EXPECT_EQ(h.record().stopRequested, r.stops);
        EXPECT_EQ(h.call("mdlTerminate"), "");
    }
}

}  // namespace

namespace {

// The six work vectors by index, and "Subframe" at run-time index 2 with the
// stop option, 0 without.
TEST(ErrorRateWorkVectors, LayoutAndRunTimeParameters) {
    // Both settings of the stop option must give the same work vectors; only the run-time
    // parameters move.
    for (bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        ErrorRateSetup s;
        s.set(0, "3").set(2, "2").set(3, "[1 2]").set(7, stop ? "1" : "0");
        // Complex input of type 4 shows which vector follows the signal: txBuff takes its type and
        // complexity, while the counters keep their own.
        s.dataType = 4;
        s.complex = true;
        s.txFrame = s.rxFrame = 4;
        s.tx = {1, 2, 3, 4};
        s.rx = {1, 2, 3, 4};
        auto model = errorRateModel(s);
        ASSERT_EQ(runModel(*model, 1), "");
        sim::Block& b = model->block("ber");
        // Stops the test on a different number, since the loop below reads indices 0 to 5.
        ASSERT_EQ(b.numDWorks(), 6);
        const struct {
            const char* name;
            int width, type, complexity;
        } expected[] = {{"errors", 1, 0, 0}, {"symbols", 1, 0, 0}, {"STDelay", 1, 6, 0},
                        {"txBuff", 4, 4, 1}, {"curTx", 1, 6, 0},   {"useFrame", 4, 8, 0}};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(b.dwork(i).name, expected[i].name);
            EXPECT_EQ(b.dwork(i).width, expected[i].width);
            EXPECT_EQ(b.dwork(i).dataType, expected[i].type);
            EXPECT_EQ(b.dwork(i).complexity, expected[i].complexity);
            EXPECT_EQ(b.dwork(i).usage, 1);
            // Each work vector must keep its contents when the signal size changes during a run.
            EXPECT_EQ(b.dwork(i).resetForSignalSize, BS_VARIABLE_SIZE_STATE_KEEP);
        }
        // NumErr and MaxBits take indices 0 and 1 when the stop option is on, which moves Subframe
        // from 0 to 2.
        const int subframe = stop ? 2 : 0;
        ASSERT_NE(b.runTimeParam(subframe), nullptr);
        EXPECT_EQ(std::string(b.runTimeParam(subframe)->name), "Subframe");
        if (stop) {
            EXPECT_EQ(std::string(b.runTimeParam(0)->name), "NumErr");
            EXPECT_EQ(std::string(b.runTimeParam(1)->name), "MaxBits");
        }
    }
}

}  // namespace

namespace {

// The result port is fixed at registration: a typed sink that asks for the
// port's own attributes is served; the proposal changes nothing.
TEST(ErrorRatePorts, OutputSideProposalsChangeNothing) {
    const ErrorRateSetup s;
    auto model = std::make_unique<sim::Model>("typed");
    // One description serves both sources, with its value changed in between: tx repeats 1 and rx
    // repeats 0, so every sample is an error.
    sim::SourceSpec src;
    src.cyclic = true;
    src.re = {1};
    model->addSource("tx", src);
    src.re = {0};
    model->addSource("rx", src);
    model->addBlock("ber", "blkbitcount", sim::literalParams(s.params));
    sim::SinkSpec typed;
    // Asks for just what the result port has already: type 0, not complex, three elements.
    typed.dataType = 0;
    typed.complexity = 0;
    typed.dims = {3};
    model->addSink("y", typed);
    model->connect("tx", 0, "ber", 0);
    model->connect("rx", 0, "ber", 1);
    model->connect("ber", 0, "y", 0);
    // Success means that the typed sink was accepted during propagation; the attributes are then
    // read back to see that they stayed as they were.
    ASSERT_EQ(runModel(*model, 2), "");
    EXPECT_EQ(model->block("ber").output(0).dataType, 0);
    EXPECT_EQ(model->block("ber").output(0).complexity, 0);
    // Two steps of one wrong sample each give 2 errors in 2 symbols.
    EXPECT_EQ(resultTriples(*model).back(), triple(2, 2));
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port.
TEST(ErrorRateCallbacks, MoreThanTwoDimensionsAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = kParams;
    // Starts from a valid 4 x 1 size on input 0 and names both inputs as ports to be tried.
    const ShapeGuardCase guards{"blkbitcount", params, {{Side::input, 0}, {4, 1}},
                                {{Side::input, 0}, {Side::input, 1}}, 4, {}};
    // Compared with an empty list and not just tested for emptiness, so that a failure prints the
    // faults found.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
