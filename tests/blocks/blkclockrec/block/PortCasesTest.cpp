// Port rules, rates, types and refusals, through the simulator where a model
// reaches them and one callback at a time where it cannot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callback_harness.h"
#include "callbackbridge/bs.h"
#include "clockrec_setup.h"
#include "sim/model_file.h"

namespace {

using clockrec_test::ClockRecSetup;
using cbtest::CallbackHarness;
using Cplx = std::complex<double>;

// A model whose source and sinks are given explicitly.
std::unique_ptr<sim::Model> customModel(const ClockRecSetup& s, const sim::SourceSpec& source,
                                        const sim::SinkSpec& sink0 = {}) {
    // Only input 0 is connected, so this suits setups without a reset port. The model is returned
    // before initialisation, which leaves the caller to trigger and catch a refusal.
    auto model = std::make_unique<sim::Model>("clockrec");
    model->addSource("src", source);
    model->addBlock("rec", "blkclockrec", sim::literalParams(clockrec_test::dialog(s)));
    model->addSink("sym", sink0);
    model->addSink("phase");
    model->connect("src", 0, "rec", 0);
    model->connect("rec", 0, "sym", 0);
    model->connect("rec", 1, "phase", 0);
    return model;
}

// A frame size of 1 makes the source sample-based; larger sizes make it frame-based, which changes
// the rates the block may use.
sim::SourceSpec complexSource(int frameSize, int dataType = 0) {
    sim::SourceSpec source;
    source.re.assign(64, 0.5);
    source.im.assign(64, -0.5);
    source.complex = true;
    source.dataType = dataType;
    source.frameSize = frameSize;
    source.frameBased = frameSize > 1;
    return source;
}

TEST(ClockRecPorts, ModelCases) {
    struct Case {
        const char* name;
        ClockRecSetup setup;
        sim::SourceSpec source;
        sim::SinkSpec sink0;
        // Expected error id; empty means that initialisation succeeds.
        std::string id;
    };
    ClockRecSetup n4;
    ClockRecSetup resetEveryFrame;
    resetEveryFrame.resetMode = 2;
    ClockRecSetup n1;
    n1.N = "1";
    ClockRecSetup gain0;
    gain0.gain = "0";
    ClockRecSetup detector0;
    detector0.detector = "0";
    sim::SourceSpec triggered = complexSource(1);
    triggered.triggered = true;
    // Uneven steps give the block no fixed period. The sample-based form needs a second rate N
    // times slower than its input and is refused, while the frame-based form runs input and
    // outputs at one rate and is accepted.
    triggered.triggerSteps = {0, 3, 5};
    sim::SourceSpec triggeredFrames = complexSource(8);
    triggeredFrames.triggered = true;
    triggeredFrames.triggerSteps = {0, 3, 5};
    std::vector<Case> cases = {
        {"frame of 8 with N = 4", n4, complexSource(8), {}, ""},
        {"frame of 6 with N = 4", n4, complexSource(6), {}, "comm:system:inLenNotMultSmpsSymb"},
        {"reset every frame, sample-based", resetEveryFrame, complexSource(1), {}, "comm:system:resetWrongValue"},
        {"triggered, sample-based", n4, triggered, {}, "comm:system:multRateNotSupTrigSubSys"},
        {"triggered, frame-based", n4, triggeredFrames, {}, ""},
        {"int8 input", n4, complexSource(8, 2), {}, "dspshared:system:inDataTypeNotFloat"},
        {"N = 1", n1, complexSource(8), {}, "velshared:system:paramCheckFailed"},
        {"gain 0", gain0, complexSource(8), {}, "velshared:system:paramCheckFailed"},
        {"detector 0", detector0, complexSource(8), {}, "velshared:system:paramCheckFailed"},
    };
    // Every case builds its own model, so a refused one leaves nothing behind for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = customModel(c.setup, c.source, c.sink0);
        EXPECT_EQ(clockrec_test::initializeError(*model), c.id);
    }
}

TEST(ClockRecPorts, FrameOfEightGivesTwoSymbolsOnEachOutput) {
    auto model = customModel(ClockRecSetup{}, complexSource(8));
    model->initialize();
    const auto& rec = model->block("rec");
    EXPECT_EQ(rec.numInputs(), 1);
    // A frame of 8 at N = 4 holds K = 2 symbols, one row for each on both outputs, at the input's
    // own period.
    EXPECT_EQ(rec.output(0).dims, (std::vector<int>{2, 1}));
    EXPECT_EQ(rec.output(1).dims, (std::vector<int>{2, 1}));
    EXPECT_EQ(rec.output(0).period, 1.0);
    // The phase vector has K + 2 = 4 elements, two carried estimates and one new one per symbol.
    // The history has N * (K + 2) = 4 * 4 = 16 samples.
    EXPECT_EQ(rec.dwork(0).width, 4);
    EXPECT_EQ(rec.dwork(1).width, 16);
    EXPECT_EQ(rec.dwork(0).name, "Phase");
    EXPECT_EQ(rec.dwork(1).name, "Input");
}

TEST(ClockRecPorts, SampleBasedOutputsAndResetRunAtTheSymbolRate) {
    ClockRecSetup s;
    s.resetMode = 3;
    s.frameSamples = 1;
    std::vector<Cplx> rx(64, Cplx(0.5, -0.5));
    // One reset value per symbol: 64 samples at N = 4 give 16.
    auto model = clockrec_test::clockRecModel(s, rx, std::vector<double>(16, 0.0));
    model->initialize();
    const auto& rec = model->block("rec");
    EXPECT_EQ(rec.numInputs(), 2);
    EXPECT_EQ(rec.input(0).period, 1.0);
    EXPECT_EQ(rec.input(1).period, 4.0);
    EXPECT_EQ(rec.output(0).period, 4.0);
    EXPECT_EQ(rec.output(1).period, 4.0);
    // The sample form works on one symbol at a time, so K = 1 and the history is 4 * (1 + 2) = 12
    // samples.
    EXPECT_EQ(rec.dwork(1).width, 12);
}

// Rates a model keeps consistent, set directly on the block record.
TEST(ClockRecPorts, ResetRateChecksOneCallbackAtATime) {
    struct Case {
        const char* name;
        int width;
        double input, reset, outputs;
        std::string id;
    };
    // With N = 4 and a sample-based input of period 1, the reset must have period 4 and the
    // outputs must equal the reset; in the frame form the reset must equal the input. Each refused
    // row breaks a single rule: in the first, reset and outputs agree at 2, so only the factor N
    // is wrong, and in the last all periods agree, so only the value 0 is.
    const Case cases[] = {
        {"sample-based, reset not N input periods", 1, 1.0, 2.0, 2.0, "comm:system:resetSampTimeNotSymbPer"},
        {"reset differs from outputs", 1, 1.0, 4.0, 2.0, "comm:system:resetSampTimeNotOutSampTime"},
        {"frame-based, reset differs from input", 8, 1.0, 2.0, 2.0, "comm:system:resetInSampTimeMismatch"},
        {"consistent sample-based", 1, 1.0, 4.0, 4.0, ""},
        {"period 0", 8, 0.0, 0.0, 0.0, "dspshared:system:sampleTimeNotDiscrete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parameters in order: N, gain, reset mode, detector. Reset mode 3 is the one that adds
        // the second input, whose period is set below.
        CallbackHarness h("blkclockrec", {"4", "0.1", "3", "1"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeInputDims(0, {c.width, 1}), "");
        // The periods are written straight to the block record because a running model would not
        // let them disagree like this.
        sysobj::bsSetInputPortSampleTime(h.block(), 0, c.input);
        sysobj::bsSetInputPortSampleTime(h.block(), 1, c.reset);
        sysobj::bsSetOutputPortSampleTime(h.block(), 0, c.outputs);
        sysobj::bsSetOutputPortSampleTime(h.block(), 1, c.outputs);
        EXPECT_EQ(h.call("mdlInitializeSampleTimes"), c.id);
    }
}

TEST(ClockRecPorts, ProposalsThroughTheCallbacks) {
    CallbackHarness h("blkclockrec", {"4", "0.1", "3", "1"});
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    // The reset port takes double (0) or boolean (8) and nothing else.
    EXPECT_EQ(h.proposeInputType(1, 3), "comm:system:resetNotBolOrDbl");
    // Cleared so that the next call reports its own result and not this error.
    h.clearMessages();
    EXPECT_EQ(h.proposeOutputType(0, 2), "dspshared:system:outDataTypeNotFloat");
    h.clearMessages();
    // Dimensions also propagate backwards: 3 symbols out need 3 * 4 = 12 samples in, and the other
    // output follows with 3 rows.
    EXPECT_EQ(h.proposeOutputDims(0, {3, 1}), "");
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{12, 1}));
    EXPECT_EQ(h.output(1).dims, (std::vector<int>{3, 1}));
    // Fresh blocks from here on, since a type or size accepted earlier would constrain the next
    // proposal.
    CallbackHarness t("blkclockrec", {"4", "0.1", "1", "1"});
    ASSERT_EQ(t.registerAndCheck(), "");
    t.beginPropagation();
    ASSERT_EQ(t.proposeInputType(0, 0), "");
    EXPECT_EQ(t.output(0).dataType, 0);
    EXPECT_EQ(t.output(1).dataType, 0);
    CallbackHarness u("blkclockrec", {"4", "0.1", "1", "1"});
    ASSERT_EQ(u.registerAndCheck(), "");
    u.beginPropagation();
    // A type set on one output travels back to the input, after which a different type on the
    // other output is refused.
    ASSERT_EQ(u.proposeOutputType(1, 1), "");
    EXPECT_EQ(u.input(0).dataType, 1);
    EXPECT_EQ(u.proposeOutputType(0, 0), "comm:system:dataInOutTypesDiffer");
    CallbackHarness m("blkclockrec", {"4", "0.1", "1", "1"});
    ASSERT_EQ(m.registerAndCheck(), "");
    m.beginPropagation();
    // A second column is a second channel, and the block handles one.
    EXPECT_EQ(m.proposeInputDims(0, {8, 2}), "dspshared:system:multChanNotSupport");
}

TEST(ClockRecPorts, OversizedSamplesPerSymbolIsRefused) {
    // 2147483648 is 2^31, one more than a 32-bit int can hold. Dimensions and type still pass with
    // such an N; the refusal comes when the work vectors are sized, because the history length is
    // a multiple of N.
    for (const char* n : {"2147483648", "1e10"}) {
        SCOPED_TRACE(n);
        CallbackHarness h("blkclockrec", {n, "0.1", "1", "1"});
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeInputDims(0, {1, 1}), "");
        ASSERT_EQ(h.proposeInputType(0, 0), "");
        EXPECT_EQ(h.setWorkWidths(), "comm:system:frameSizeTooLarge");
    }
}

}  // namespace
