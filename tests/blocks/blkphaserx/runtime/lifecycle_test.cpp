// Variable-size frames, a start that stopped, a short user mapping in
// simulation mode 1, samples without a direction, and termination.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "hostutil/FaultInjection.h"
#include "psk_harness.h"
#include "reference_decisions.h"

namespace {

// These tests drive the block through its callbacks in unusual orders or with unusual data and
// look at what it leaves behind. The user data is the main witness: it is set by a good start and
// null after a failed start or a termination. Output buffers are filled or copied beforehand so
// that elements left alone can be told from written ones. Local prepare stops before mdlStart,
// which lets a test change a parameter first.
constexpr double kPi = 3.141592653589793;

TEST(PskLifecycle, VariableSizeFramesProcessTheirCurrentWidth) {
    PskSource source;
    source.frameSize = 8;
    source.variableSizes = {7, 0, 3};
    for (int i = 0; i < 16; ++i) {
        // The extra 0.1 rad keeps the samples off the ideal points but well inside their sectors,
        // whose half width is pi/8, about 0.39.
        const double a = 0.3 + i * kPi / 4 + 0.1;
        source.re.push_back(std::cos(a));
        source.im.push_back(std::sin(a));
    }
    auto model = buildPskModel(PskParams().set(1, "1").set(4, "0.3").set(5, "3"), source);
    ASSERT_EQ(initializeError(*model), "");
    sim::Block& psk = model->block("psk");
    ASSERT_EQ(psk.output(0).dimsMode, VARIABLE_DIMS_MODE);
    // The buffer is sized for the largest frame, 8 samples of 3 bits, so 24 elements exist
    // whatever the current width is.
    const auto* raw = static_cast<const double*>(psk.record()->outputs[0].buffer.data());
    std::vector<double> previous(raw, raw + 24);
    for (int width : {7, 0, 3}) {
        SCOPED_TRACE(width);
        model->step();
        EXPECT_EQ(psk.currentOutputDims(0), (std::vector<int>{3 * width, 1}));
        const std::vector<double> in = psk.inputValues(0);
        ASSERT_EQ(in.size(), static_cast<std::size_t>(2 * width));
        std::vector<int> symbols;
        for (int i = 0; i < width; ++i) {
            symbols.push_back(nearestPoint({in[2 * i], in[2 * i + 1]}, 8, 0.3));
        }
        const std::vector<double> now(raw, raw + 24);
        // Mapping 2 is Gray and needs no label list, so an empty one is passed.
        const std::vector<double> written = expectedOutput(symbols, 8, true, 2, {});
        EXPECT_EQ(std::vector<double>(now.begin(), now.begin() + 3 * width), written);
        // Elements past the current width must keep what the step before left there. The frame of
        // width 0 checks this for the whole buffer.
        EXPECT_EQ(std::vector<double>(now.begin() + 3 * width, now.end()),
                  std::vector<double>(previous.begin() + 3 * width, previous.end()));
        previous = now;
    }
}

// The harness up to mdlStart with a double input of `width` samples.
void prepare(PskBlock& b, int width) {
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {width, 1}), "");
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeDimsMode(0, FIXED_DIMS_MODE), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
}

TEST(PskLifecycle, OutputsAfterAFailedStartChangeNothing) {
    PskBlock b;
    prepare(b, 2);
    // The text parameter is put in after the checks and work widths have passed, so that mdlStart
    // is the first callback to meet it.
    b.setParam(0, "'x'");  // the start cannot read M
    EXPECT_NE(b.call("mdlStart"), "");
    EXPECT_EQ(b.record().userData, nullptr);
    b.clearMessages();
    double* out = b.outputData<double>(0);
    // Both elements get values that no decision for this input gives, so a stray write would show.
    out[0] = 42;
    out[1] = 43;
    b.inputData<double>(0)[0] = 1.0;
    EXPECT_EQ(b.outputs(), "");
    EXPECT_EQ(out[0], 42);
    EXPECT_EQ(out[1], 43);
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

TEST(PskLifecycle, TerminateDeletesTheCacheOnce) {
    PskBlock b;
    prepare(b, 1);
    ASSERT_EQ(b.call("mdlStart"), "");
    EXPECT_NE(b.record().userData, nullptr);
    EXPECT_EQ(b.call("mdlTerminate"), "");
    EXPECT_EQ(b.record().userData, nullptr);
    // The first call left the user data null, so the second one has nothing to delete and must
    // still succeed.
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

TEST(PskLifecycle, EmptyUserMappingInSimulationMode1ReadsNothingBeyondIt) {
    PskBlock b(PskParams().set(0, "16").set(2, "3").set(3, "[]").set(4, "0"));
    b.settings().simMode = 1;
    prepare(b, 1);
    ASSERT_EQ(b.record().rtps.size(), 1u);
    EXPECT_EQ(b.record().rtps[0].name, "mapping");
    EXPECT_EQ(b.record().rtps[0].numElements, 16);
    const auto* labels = static_cast<const std::int32_t*>(b.record().rtps[0].buffer.data());
    // The empty mapping still yields a parameter of M entries, with zeros where the user gave no
    // label.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(labels[i], 0);
    PskBlock shorter(PskParams().set(0, "4").set(2, "3").set(3, "[3 2]").set(4, "0"));
    shorter.settings().simMode = 1;
    // Without the check callback, and with mdlInitializeSizes called directly, a two-element
    // mapping for M = 4 gets as far as setWorkWidths. The given labels stay in front and the rest
    // become 0, so [3 2] turns into 3, 2, 0, 0.
    shorter.record().checkParametersFcn = nullptr;
    ASSERT_EQ(shorter.call("mdlInitializeSizes"), "");
    shorter.beginPropagation();
    ASSERT_EQ(shorter.proposeInputType(0, 0), "");
    ASSERT_EQ(shorter.proposeInputDims(0, {1, 1}), "");
    ASSERT_EQ(shorter.setWorkWidths(), "");
    const auto* two = static_cast<const std::int32_t*>(shorter.record().rtps[0].buffer.data());
    EXPECT_EQ(std::vector<std::int32_t>(two, two + 4), (std::vector<std::int32_t>{3, 2, 0, 0}));
}

// A refused buffer or run-time parameter while the user mapping is made ends
// the callback with the host's message and nothing left allocated.
TEST(PskLifecycle, UserMappingFailuresAreReported) {
    using hostutil::faults::Service;
    struct Case {
        Service service;
        const char* error;
    };
    for (const Case& c : {Case{Service::blockMemory, "comm:system:maryMemoryTooLarge"},  // the M labels
                          Case{Service::runTimeParam, "host:system:rtpRefused"}}) {
        SCOPED_TRACE(c.error);
        PskBlock b(PskParams().set(2, "3").set(4, "0"));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, 0), "");
        ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
        // The failures start only after propagation, so they hit the calls made inside
        // setWorkWidths, where the labels are built.
        hostutil::faults::FaultScope scope;
        hostutil::faults::failEveryCall(c.service);
        EXPECT_EQ(b.setWorkWidths(), c.error);
    }
}

TEST(PskLifecycle, SamplesWithoutADirectionWriteTheFirstLabel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const char* phi : {"0", "0.3"}) {
        for (int type : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "phi " << phi << ", type " << type);
            PskSource source;
            source.frameSize = 4;
            source.dataType = type;
            source.re = {nan, 0, nan, inf};
            source.im = {0, nan, nan, -inf};
            // Label 9 stands at symbol 0 and label 0 at symbol 9, so the first label cannot be
            // confused with a zero that was never looked up.
            const PskFrame frame = runOneFrame(PskParams()
                                                   .set(0, "16")
                                                   .set(2, "3")
                                                   .set(3, "[9 1 2 3 4 5 6 7 8 0 10 11 12 13 14 15]")
                                                   .set(4, phi)
                                                   .set(5, "3"),
                                               source);
            ASSERT_EQ(frame.error, "");
            // (inf, -inf) has the direction -pi/4 unrotated (symbol 14, label 14).
            const double last = std::string(phi) == "0" ? 14 : 9;
            // With offset 0.3 the last sample is rotated first: its real part adds plus and minus
            // infinity, which gives NaN, and the first label results.
            EXPECT_EQ(frame.out, (std::vector<double>{9, 9, 9, last}));
        }
    }
}

// M = 2, 4 and 8 decide by sign tests in order, each failing on NaN: the
// symbols the reference page works out for the samples NaN, 0 + NaN i,
// NaN + NaN i, 1 + NaN i, -1 + NaN i, NaN + i and NaN - i (binary mapping).
TEST(PskLifecycle, SamplesWithoutADirectionInTheSignTestDecisions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* M;
        const char* phi;
        std::vector<double> symbols;
    };
    // Rotation mixes both parts, so a NaN in either one spreads to both and the row holds a single
    // symbol, as for M = 2 at 0.3. Without rotation the valid part still counts: for M = 2 at 0, 1
    // + NaN i gives 0 and -1 + NaN i gives 1.
    const Row rows[] = {
        {"2", "0", {0, 1, 1, 0, 1, 1, 1}},
        {"2", "0.3", {1, 1, 1, 1, 1, 1, 1}},
        {"4", "0.7853981633974483", {0, 1, 1, 3, 1, 1, 3}},  // pi/4
        {"4", "2.356194490192345", {0, 0, 0, 2, 0, 0, 2}},   // 3 pi/4
        {"4", "0", {1, 1, 1, 1, 1, 1, 1}},
        {"8", "0.39269908169872414", {2, 2, 2, 1, 5, 2, 6}},  // pi/8
        {"8", "1.1780972450961724", {2, 2, 2, 2, 2, 2, 2}},   // 3 pi/8
        {"8", "0", {2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Row& row : rows) {
        for (int type : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "M " << row.M << ", phi " << row.phi << ", type " << type);
            PskSource source;
            source.frameSize = 7;
            source.dataType = type;
            source.re = {nan, 0, nan, 1, -1, nan, nan};
            source.im = {0, nan, nan, nan, nan, 1, -1};
            const PskFrame frame =
                runFrameDirect(PskParams().set(0, row.M).set(2, "1").set(4, row.phi).set(5, "3"), source);
            ASSERT_EQ(frame.error, "");
            EXPECT_EQ(frame.out, row.symbols);
        }
    }
}

}  // namespace
