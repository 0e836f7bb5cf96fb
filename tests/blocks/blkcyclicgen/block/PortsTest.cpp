// The encoder's propagation, work vectors and run-time parameters, one
// callback at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "EncoderSettings.h"
#include "callback_harness.h"
#include "shape_guards.h"

namespace {

using cbtest::CallbackHarness;

// Drives the encoder block through its set-up callbacks and checks what it settles on for
// dimensions, data types, sample times, work vectors and run-time parameters. Each test creates a
// harness from dialog literals, calls initializeSizes() and beginPropagation(), and then proposes
// port attributes or asks for defaults. Accepted proposals are judged by what appears on the
// opposite port, refused ones by their identifier and sometimes their text. Tests that reach
// setWorkWidths() settle dimensions and types first.
EncoderSettings rs15() { return TestCode(15, 11, 4, 19, 2, 1, 0, false).settings(); }
// A binary code with 7 message bits per word; the boolean input refused for the Reed-Solomon code
// is accepted for this one.
EncoderSettings bch15() { return TestCode(15, 7, 4, 19, 2, 1, 0, true).settings(); }

// A size proposed at either port must fix the other, because a model may settle its dimensions
// from either side.
TEST(CyclicGenPorts, DimensionsBothWays) {
    struct Case {
        const char* name;
        EncoderSettings settings;
        bool fromOutput;
        std::vector<int> proposed;
        std::string id;
        std::vector<int> other;
        std::string text;  // of a refusal
    };
    // One identifier covers both directions; the message text names the port and the length that
    // did not divide.
    const std::string notMultiple = "comm:system:inOutDimWrongMsgCdWrd";
    // 22 message symbols are two words of K = 11, so the output is 2 * 15 = 30, and 30 at the
    // output leads back to 22. With one parity symbol punctured a word is 14 symbols long: 28 is
    // accepted as two words, while 30, valid for the full code, is refused. other stays empty in
    // refused rows, where it is not compared.
    const Case cases[] = {
        {"22 message symbols", rs15(), false, {22, 1}, "", {30, 1}, ""},
        {"23 message symbols", rs15(), false, {23, 1}, notMultiple, {},
         "The length of input 0 (23) must be a multiple of the message length K = 11."},
        {"two columns in", rs15(), false, {22, 2}, "dspshared:system:multChanNotSupport", {}, ""},
        {"30 codeword symbols", rs15(), true, {30, 1}, "", {22, 1}, ""},
        {"31 codeword symbols", rs15(), true, {31, 1}, notMultiple, {},
         "The length of output 0 (31) must be a multiple of the codeword length N = 15."},
        {"30 symbols of a punctured code", rs15().punctured({1, 1, 0, 1}), true, {30, 1}, notMultiple, {},
         "The length of output 0 (30) must be a multiple of the punctured codeword length N - P = 15 - 1 = 14."},
        {"28 symbols of a punctured code", rs15().punctured({1, 1, 0, 1}), true, {28, 1}, "", {22, 1}, ""},
        {"BCH(15,7): 14 message symbols", bch15(), false, {14, 1}, "", {30, 1}, ""},
        {"two columns out", rs15(), true, {30, 2}, "dspshared:system:multChanNotSupport", {}, ""},
    };
    for (const Case& c : cases) {
        CallbackHarness h("blkcyclicgen", c.settings.literals());
        // ASSERT stops the test here, since proposals mean nothing on a block whose sizes were not
        // set up.
        ASSERT_EQ(h.initializeSizes(), "");
        h.beginPropagation();
        const std::string id = c.fromOutput ? h.proposeOutputDims(0, c.proposed) : h.proposeInputDims(0, c.proposed);
        EXPECT_EQ(id, c.id) << c.name;
        if (c.id.empty()) {
            // The port opposite the proposal is read, which shows that the block derived its size
            // and did not merely accept the proposed one.
            EXPECT_EQ(c.fromOutput ? h.input(0).dims : h.output(0).dims, c.other) << c.name;
        }
        if (!c.text.empty()) {
            EXPECT_EQ(h.firstErrorText(), c.text) << c.name;
        }
    }
}

// The forward direction for a punctured code: 22 / 11 = 2 words, each sent as 15 - 1 = 14 symbols,
// so 28.
TEST(CyclicGenPorts, PuncturedAndDefaultDimensions) {
    EncoderSettings s = rs15();
    s.punctured({1, 1, 0, 1});
    CallbackHarness h("blkcyclicgen", s.literals());
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {22, 1}), "");
    EXPECT_EQ(h.output(0).dims, (std::vector<int>{28, 1}));

    CallbackHarness d("blkcyclicgen", rs15().literals());
    ASSERT_EQ(d.initializeSizes(), "");
    d.beginPropagation();
    // With nothing proposed, the block falls back to a single codeword: 11 symbols in, 15 out.
    ASSERT_EQ(d.setDefaultDims(), "");
    EXPECT_EQ(d.input(0).dims, (std::vector<int>{11, 1}));
    EXPECT_EQ(d.output(0).dims, (std::vector<int>{15, 1}));
}

// Type numbers are the host's built-in ids; the rows use 2 for int8, 3 for uint8, 4 for int16 and
// 8 for boolean.
TEST(CyclicGenPorts, DataTypes) {
    struct Case {
        const char* name;
        EncoderSettings settings;
        bool fromOutput;
        int type;
        std::string id;
    };
    // A symbol of GF(2^m) can be as large as 2^m - 1. For m = 8 that is 255, which int8 (at most
    // 127) cannot hold but uint8 can; for m = 4 it is 15, so int16 has ample room. The int8
    // refusal has the same identifier whichever port the type is proposed at.
    const Case cases[] = {
        {"RS boolean input", rs15(), false, 8, "dspshared:system:inDataTypeBoolean"},
        {"RS boolean output", rs15(), true, 8, "dspshared:system:outDataTypeNotFloatInt"},
        {"BCH boolean input", bch15(), false, 8, ""},
        {"RS int8 with m = 8", TestCode(60, 50, 8, 285, 5, 1, 0, false).settings(), false, 2,
         "comm:system:inDataTypeTooNarrowForSymbols"},
        {"RS uint8 with m = 8", TestCode(60, 50, 8, 285, 5, 1, 0, false).settings(), false, 3, ""},
        {"RS int8 output with m = 8", TestCode(60, 50, 8, 285, 5, 1, 0, false).settings(), true, 2,
         "comm:system:inDataTypeTooNarrowForSymbols"},
        {"RS int16 with m = 4", rs15(), false, 4, ""},
    };
    for (const Case& c : cases) {
        CallbackHarness h("blkcyclicgen", c.settings.literals());
        ASSERT_EQ(h.initializeSizes(), "");
        h.beginPropagation();
        const std::string id = c.fromOutput ? h.proposeOutputType(0, c.type) : h.proposeInputType(0, c.type);
        EXPECT_EQ(id, c.id) << c.name;
        // An accepted type must carry over unchanged to the other port.
        if (c.id.empty()) {
            EXPECT_EQ(c.fromOutput ? h.input(0).dataType : h.output(0).dataType, c.type) << c.name;
        }
    }
    CallbackHarness h("blkcyclicgen", rs15().literals());
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    // Without a proposal both ports take type 0, the host's default double.
    ASSERT_EQ(h.setDefaultTypes(), "");
    EXPECT_EQ(h.input(0).dataType, 0);
    EXPECT_EQ(h.output(0).dataType, 0);
}

TEST(CyclicGenPorts, WorkVectorsAndRunTimeParameters) {
    // A shortened code, with N + S = 11 + 4 = 15 filling the field's full length.
    TestCode code(11, 7, 4, 19, 2, 1, 4, false);
    CallbackHarness h("blkcyclicgen", code.settings().literals());
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    // Two messages of 7 symbols. The first three work vectors are still expected to have N - K = 4
    // elements, not 8, so their width does not follow the number of words.
    ASSERT_EQ(h.proposeInputDims(0, {14, 1}), "");
    ASSERT_EQ(h.setDefaultTypes(), "");
    ASSERT_EQ(h.setWorkWidths(), "");
    // The order matters: entry i is compared with work vector i, and index 3 is used again below
    // to reach "MessagePAD".
    const std::vector<std::pair<std::string, int>> want = {
        {"firstParity", 4}, {"currentMessage", 4}, {"B", 4}, {"MessagePAD", 11}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(h.dwork(static_cast<int>(i)).name, want[i].first);
        EXPECT_EQ(h.dwork(static_cast<int>(i)).width, want[i].second);
        EXPECT_EQ(h.dwork(static_cast<int>(i)).dataType, 6);
    }
    const auto& rtps = h.record().rtps;
    // Stops before the indexing below could read past the end of a shorter list.
    ASSERT_EQ(rtps.size(), 4u);
    EXPECT_EQ(rtps[0].name, "table1");
    EXPECT_EQ(rtps[1].name, "table2");
    EXPECT_EQ(rtps[2].name, "Polynomial");
    EXPECT_EQ(rtps[2].dataType, 6);
    EXPECT_EQ(rtps[3].name, "PunctureVector");
    EXPECT_EQ(rtps[3].dataType, 8);

    // "MessagePAD" is zeroed at start, whatever the host gave.
    h.allocate();
    // The cast removes the const of the harness's accessor so that the test can dirty the buffer
    // itself.
    auto& pad = const_cast<sysobj::host::DWorkRecord&>(h.dwork(3));
    // Filling each byte makes each int32 word 0x5a5a5a5a, so zeros found later must have been
    // written by mdlStart and cannot be left over from allocation.
    std::fill(static_cast<unsigned char*>(pad.buffer.data()),
              static_cast<unsigned char*>(pad.buffer.data()) + pad.buffer.size(), 0x5a);
    ASSERT_EQ(h.call("mdlStart"), "");
    // Reading the buffer as int32 agrees with data type 6, checked above for this vector.
    const auto* words = static_cast<const int32_t*>(h.dwork(3).buffer.data());
    for (int i = 0; i < 11; ++i) EXPECT_EQ(words[i], 0) << i;
    ASSERT_EQ(h.call("mdlTerminate"), "");
}

// Both ports get the same sample time in each case, and the refusal is expected from
// setWorkWidths(), after the proposals have been made.
TEST(CyclicGenPorts, ContinuousSampleTimeAndOffset) {
    CallbackHarness h("blkcyclicgen", rs15().literals());
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {11, 1}), "");
    ASSERT_EQ(h.setDefaultTypes(), "");
    // Period 0 denotes continuous time, which is refused even though the offset is 0.
    h.proposeInputSampleTime(0, 0.0, 0.0);
    h.proposeOutputSampleTime(0, 0.0, 0.0);
    EXPECT_EQ(h.setWorkWidths(), "dspshared:system:sampleTimeNotDiscrete");

    CallbackHarness o("blkcyclicgen", rs15().literals());
    ASSERT_EQ(o.initializeSizes(), "");
    o.beginPropagation();
    ASSERT_EQ(o.proposeInputDims(0, {11, 1}), "");
    ASSERT_EQ(o.setDefaultTypes(), "");
    // A discrete period of 1 is acceptable in itself; the offset of 0.5 is what leads to the
    // refusal.
    o.proposeInputSampleTime(0, 1.0, 0.5);
    o.proposeOutputSampleTime(0, 1.0, 0.5);
    EXPECT_EQ(o.setWorkWidths(), "dspshared:system:sampleTimeOffsetNotZero");

    // a triggered rate (period and offset -1) has no offset to refuse
    CallbackHarness t("blkcyclicgen", rs15().literals());
    ASSERT_EQ(t.initializeSizes(), "");
    t.beginPropagation();
    ASSERT_EQ(t.proposeInputDims(0, {11, 1}), "");
    ASSERT_EQ(t.setDefaultTypes(), "");
    // A check that simply required a positive period or a zero offset would wrongly refuse this
    // pair.
    t.proposeInputSampleTime(0, -1.0, -1.0);
    t.proposeOutputSampleTime(0, -1.0, -1.0);
    EXPECT_EQ(t.setWorkWidths(), "");
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(CyclicGenPorts, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = rs15().literals();
    // The accepted shape is {22, 1}, two messages of 11 symbols, and 22 is its element count.
    // Input 0 and output 0 are both listed as ports to probe.
    const ShapeGuardCase guards{"blkcyclicgen", params, {{Side::input, 0}, {22, 1}},
                                {{Side::input, 0}, {Side::output, 0}}, 22, {0}};
    // Comparing with an empty list, instead of testing a flag, makes a failure print the faults
    // that were found.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
