// Frame mode, dimensions and data types of the ports, driven one callback at
// a time (proposals from the output side, orders the simulator does not
// choose), and the work vectors and run-time parameters the block registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecoderSettings.h"
#include "callback_harness.h"
#include "cyclicdec/BerlekampDecoderState.h"
#include "shape_guards.h"

namespace {

using cbtest::CallbackHarness;
using Dims = std::vector<int>;

// The simulator's type codes as the harness takes and reports them. The values must stay equal to
// the simulator's own, because the expectations compare them directly with a port's dataType.
constexpr int kDouble = 0, kInt8 = 2, kUint8 = 3, kInt16 = 4, kUint16 = 5, kInt32 = 6, kBoolean = 8;

// Returns a new object at each call, with the count output switched on, so a test can chain more
// settings without touching another test's copy.
DecoderSettings rs15() { return DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0).counts(); }

// Registered and checked, in the propagation phase.
void prepare(CallbackHarness& h) {
    // gtest's ASSERT macros need a function that returns void, and a failure here leaves this
    // helper, not the test that called it. Proposals come after this call, since they belong to
    // the propagation phase.
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
}

// The input length alone settles both outputs: 30 / 15 = 2 codewords, hence 2 * 11 = 22 message
// symbols and 2 counts.
TEST(CyclicDecPorts, InputDimensionsGiveCodewordsAndCounts) {
    CallbackHarness h("blkcyclicdec", rs15().literals());
    prepare(h);
    EXPECT_EQ(h.proposeInputDims(0, {30, 1}), "");
    EXPECT_EQ(h.output(0).dims, (Dims{22, 1}));
    EXPECT_EQ(h.output(1).dims, (Dims{2, 1}));

    // A second harness, because the first one already has its dimensions set.
    CallbackHarness odd("blkcyclicdec", rs15().literals());
    prepare(odd);
    EXPECT_EQ(odd.proposeInputDims(0, {31, 1}), "comm:system:inOutDimWrongMsgCdWrd");
}

TEST(CyclicDecPorts, TwoColumnsAreRefusedOnEitherSide) {
    const struct {
        bool output;
        int port;
    } sides[] = {{false, 0}, {true, 0}, {true, 1}};
    // Output 1 is tried with the same 22 by 2 shape as output 0. The lengths 30 and 22 suit the
    // data ports, which leaves the second column as the reason for refusal there.
    for (const auto& side : sides) {
        CallbackHarness h("blkcyclicdec", rs15().literals());
        prepare(h);
        const std::string id = side.output ? h.proposeOutputDims(side.port, {22, 2}) : h.proposeInputDims(0, {30, 2});
        EXPECT_EQ(id, "dspshared:system:multChanNotSupport") << side.output << side.port;
    }
}

// Works backwards from an output: 22 / 11 = 2 messages need 2 * 15 = 30 received symbols, and the
// erasure input takes the same shape as the symbols.
TEST(CyclicDecPorts, OutputDimensionsFirstGiveTheInput) {
    CallbackHarness h("blkcyclicdec", rs15().erasures().literals());
    prepare(h);
    EXPECT_EQ(h.proposeOutputDims(0, {22, 1}), "");
    EXPECT_EQ(h.input(0).dims, (Dims{30, 1}));
    EXPECT_EQ(h.input(1).dims, (Dims{30, 1}));
    EXPECT_EQ(h.output(1).dims, (Dims{2, 1}));

    CallbackHarness counts("blkcyclicdec", rs15().literals());
    prepare(counts);
    // Three counts mean three codewords: 33 symbols out and 45 in. A proposal with one dimension
    // gives one-dimensional ports, where {22, 1} above gave columns.
    EXPECT_EQ(counts.proposeOutputDims(1, {3}), "");
    EXPECT_EQ(counts.output(0).dims, (Dims{33}));
    EXPECT_EQ(counts.input(0).dims, (Dims{45}));

    CallbackHarness bad("blkcyclicdec", rs15().literals());
    prepare(bad);
    // 23 is no multiple of K = 11, so no input length can be derived from it.
    EXPECT_EQ(bad.proposeOutputDims(0, {23, 1}), "comm:system:inOutDimWrongMsgCdWrd");
}

// The same vector is given twice, with the punctured check box on and then off. In the second case
// the codeword length must stay at N = 15.
TEST(CyclicDecPorts, PunctureVectorAppliesOnlyToAPuncturedCode) {
    CallbackHarness on("blkcyclicdec", rs15().punctured("[1 1 0 0]").literals());
    prepare(on);
    EXPECT_EQ(on.proposeInputDims(0, {26, 1}), "");  // P = 2: 13 symbols a codeword
    EXPECT_EQ(on.output(0).dims, (Dims{22, 1}));

    CallbackHarness off("blkcyclicdec", rs15().set(8, "[1 1 0 0]").literals());
    prepare(off);
    // 26 is two punctured codewords of 13 but no multiple of 15, so a vector applied by mistake
    // would show up here as an accepted length.
    EXPECT_EQ(off.proposeInputDims(0, {26, 1}), "comm:system:inOutDimWrongMsgCdWrd");
    // The counterpart of the refusal above: 30 = 2 * 15 passes with the same settings, which ties
    // the refusal to the length.
    CallbackHarness offWhole("blkcyclicdec", rs15().set(8, "[1 1 0 0]").literals());
    prepare(offWhole);
    EXPECT_EQ(offWhole.proposeInputDims(0, {30, 1}), "");
}

// A length that is no whole number of codewords (inputs) or messages
// (output 0): the message names the port, its length and the length that
// applies, with its value.
TEST(CyclicDecPorts, LengthsOfNoWholeFrame) {
    struct Case {
        const char* name;
        DecoderSettings settings;
        bool output;
        int port;
        std::vector<int> proposed;
        // The full text is compared, since these cases share one identifier and differ in the
        // port, the length and the rule that they report.
        std::string text;
    };
    // An input of 14 is twice K = 7 for this code, so the case also shows that inputs are measured
    // against N and not K.
    const DecoderSettings bch15 = DecoderSettings::bch(15, 7, 4, 2, 19, 1, 0);
    const Case cases[] = {
        {"BCH(15,7), input of 14", bch15, false, 0, {14, 1},
         "The length of input 0 (14) must be a multiple of the codeword length N = 15."},
        {"RS(15,11), input of 31", rs15(), false, 0, {31, 1},
         "The length of input 0 (31) must be a multiple of the codeword length N = 15."},
        {"erasure input of 31", rs15().erasures(), false, 1, {31, 1},
         "The length of input 1 (31) must be a multiple of the codeword length N = 15."},
        {"punctured, input of 30", rs15().punctured("[1 1 0 0]"), false, 0, {30, 1},
         "The length of input 0 (30) must be a multiple of the punctured codeword length N - P = 15 - 2 = 13."},
        {"output 0 of 23", rs15(), true, 0, {23, 1},
         "The length of output 0 (23) must be a multiple of the message length K = 11."},
    };
    for (const Case& c : cases) {
        CallbackHarness h("blkcyclicdec", c.settings.literals());
        prepare(h);
        // The port is counted within its own side: port 0 with output set is the message output,
        // otherwise the received symbols.
        const std::string id = c.output ? h.proposeOutputDims(c.port, c.proposed) : h.proposeInputDims(c.port, c.proposed);
        EXPECT_EQ(id, "comm:system:inOutDimWrongMsgCdWrd") << c.name;
        EXPECT_EQ(h.firstErrorText(), c.text) << c.name;
    }
}

// With no proposal from either side, the block picks the smallest valid frame: one codeword in,
// one message and one count out.
TEST(CyclicDecPorts, DefaultDimensionsAreOneReceivedCodeword) {
    CallbackHarness h("blkcyclicdec", rs15().punctured("[1 1 0 0]").literals());
    prepare(h);
    EXPECT_EQ(h.setDefaultDims(), "");
    EXPECT_EQ(h.input(0).dims, (Dims{13, 1}));  // N - P, not N
    EXPECT_EQ(h.output(0).dims, (Dims{11, 1}));
    EXPECT_EQ(h.output(1).dims, (Dims{1, 1}));
}

// A single proposal is enough. The ports checked below received none of their own from the test
// other than through it, so their frame setting comes from the block.
TEST(CyclicDecPorts, FrameModeReachesEveryPort) {
    CallbackHarness h("blkcyclicdec", rs15().erasures().literals());
    prepare(h);
    EXPECT_EQ(h.proposeFrame(1, 1), "");
    EXPECT_EQ(h.input(0).frame, 1);
    EXPECT_EQ(h.output(0).frame, 1);
    EXPECT_EQ(h.output(1).frame, 1);
}

TEST(CyclicDecTypes, RejectedTypesGiveTheirMessages) {
    CallbackHarness boolRs("blkcyclicdec", rs15().literals());
    prepare(boolRs);
    // A Reed-Solomon symbol over GF(16) takes values up to 15, which a boolean can't hold.
    EXPECT_EQ(boolRs.proposeInputType(0, kBoolean), "dspshared:system:inDataTypeNotFloatInt");

    CallbackHarness erasures("blkcyclicdec", rs15().erasures().literals());
    prepare(erasures);
    EXPECT_EQ(erasures.proposeInputType(1, kInt16), "dspshared:system:inDataTypeNotDblBool");
    // The argument is compared exactly, trailing space included.
    EXPECT_EQ(erasures.firstErrorArgs(), (std::vector<std::string>{"erasure "}));

    // Reed-Solomon symbols of m bits need a type that holds 2^m - 1.
    const struct {
        // The limit is the largest symbol, 2^m - 1. int8 ends at 127 = 2^7 - 1 and so serves m = 7
        // but not m = 8; uint8 ends at 255 and fails at m = 9, which needs 511; int16 ends at
        // 32767, too small for the 65535 of m = 16.
        int m;
        int poly;
        int type;
        bool output;
        bool accepted;
    } widths[] = {
        {7, 137, kInt8, false, true},  {8, 285, kInt8, false, false},   {8, 285, kUint8, false, true},
        {9, 529, kUint8, false, false}, {9, 529, kInt16, false, true},  {16, 0x1100B, kInt16, false, false},
        {16, 0x1100B, kUint16, false, true}, {8, 285, kInt8, true, false}, {16, 0x1100B, kInt16, true, false},
    };
    for (const auto& w : widths) {
        // N stays at 15 while m grows, so the accepted types follow the field and not the length
        // of the code.
        CallbackHarness h("blkcyclicdec", DecoderSettings::rs(15, 11, w.m, 2, w.poly, 1, 0).literals());
        prepare(h);
        const std::string id = w.output ? h.proposeOutputType(0, w.type) : h.proposeInputType(0, w.type);
        EXPECT_EQ(id, w.accepted ? "" : "comm:system:inDataTypeTooNarrowForSymbols") << w.m << " " << w.type;
    }

    // BCH symbols are bits: boolean and int8 serve any m.
    CallbackHarness bch("blkcyclicdec", DecoderSettings::bch(255, 191, 8, 8, 285, 1, 0).literals());
    prepare(bch);
    EXPECT_EQ(bch.proposeInputType(0, kInt8), "");
}

// The count output must be able to hold -1, the count of a codeword that couldn't be decoded, so
// an unsigned symbol type is replaced by the signed type of the same width. double and int32 are
// signed already and stay as they are.
TEST(CyclicDecTypes, CountsTakeTheSignedFormOfTheSymbolType) {
    const struct {
        int symbols;
        int counts;
    } cases[] = {{kUint16, kInt16}, {kUint8, kInt8}, {kDouble, kDouble}, {kInt32, kInt32}, {7, kInt32}};
    for (const auto& c : cases) {
        CallbackHarness h("blkcyclicdec", DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0).counts().literals());
        prepare(h);
        // One proposal at input 0 settles the types of both outputs, and no defaults are asked for
        // before they are read.
        EXPECT_EQ(h.proposeInputType(0, c.symbols), "");
        EXPECT_EQ(h.output(0).dataType, c.symbols);
        EXPECT_EQ(h.output(1).dataType, c.counts);
    }
    CallbackHarness bits("blkcyclicdec", DecoderSettings::bch(15, 7, 4, 2, 19, 1, 0).counts().literals());
    prepare(bits);
    EXPECT_EQ(bits.proposeInputType(0, kBoolean), "");
    EXPECT_EQ(bits.output(1).dataType, kInt8);  // holds -1 and counts above 1
}

// Valid setups settle in any order; mismatches are refused in any order.
TEST(CyclicDecTypes, TypeOrders) {
    // One step of a case: the side, the port on that side and the type proposed there.
    struct Proposal {
        bool output;
        int port;
        int type;
    };
    const struct {
        const char* what;
        bool bch;
        // Proposals are made in this order. A port left out gets its type from the block, either
        // as a result of another proposal or from the defaults at the end.
        std::vector<Proposal> order;
        std::string id;
    } cases[] = {
        {"double data, boolean erasures, outputs first", false,
         {{true, 0, kDouble}, {true, 1, kDouble}, {false, 1, kBoolean}, {false, 0, kDouble}}, ""},
        {"double data, boolean erasures, inputs first", false,
         {{false, 1, kBoolean}, {false, 0, kDouble}, {true, 0, kDouble}, {true, 1, kDouble}}, ""},
        {"uint8 data, int8 counts, outputs first", false,
         {{true, 1, kInt8}, {true, 0, kUint8}, {false, 1, kDouble}, {false, 0, kUint8}}, ""},
        {"uint8 data, int8 counts, counts last", false,
         {{false, 0, kUint8}, {true, 0, kUint8}, {true, 1, kInt8}}, ""},
        {"boolean bits, int8 counts, counts first", true, {{true, 1, kInt8}, {false, 0, kBoolean}}, ""},
        {"output 0 decides input 0", false, {{true, 0, kInt16}, {false, 0, kInt16}}, ""},
        {"counts unsigned", false, {{true, 1, kUint8}}, "dspshared:system:inOutTypesDiffer"},
        {"counts of another type, counts first", false, {{true, 1, kInt16}, {false, 0, kUint8}},
         "dspshared:system:inOutTypesDiffer"},
        {"counts of a signed type that is not the symbols' form", false, {{true, 1, kInt8}, {false, 0, kInt16}},
         "dspshared:system:inOutTypesDiffer"},
        {"int8 counts, symbols left to the defaults (double)", false, {{true, 1, kInt8}},
         "dspshared:system:inOutTypesDiffer"},
        {"boolean counts of a RS code", false, {{true, 1, kBoolean}}, "dspshared:system:outDataTypeNotFloatInt"},
        {"boolean output of a RS code", false, {{true, 0, kBoolean}}, "dspshared:system:outDataTypeNotFloatInt"},
    };
    for (const auto& c : cases) {
        const DecoderSettings s = c.bch ? DecoderSettings::bch(15, 7, 4, 2, 19, 1, 0)
                                        : DecoderSettings::rs(15, 11, 4, 2, 19, 1, 0);
        // Both optional ports are switched on for every case, so the orders can name input 1 and
        // output 1. The chained calls work on a copy because s is const.
        CallbackHarness h("blkcyclicdec", DecoderSettings(s).counts().erasures().literals());
        prepare(h);
        std::string id;
        for (const Proposal& p : c.order) {
            // id keeps the answer to the last proposal, so a case that expects a refusal puts the
            // refused proposal at the end of its order.
            id = p.output ? h.proposeOutputType(p.port, p.type) : h.proposeInputType(p.port, p.type);
        }
        // Defaults are set when the last proposal passed. The case with int8 counts and no symbol
        // type depends on this call: the symbols become double, whose counts must be double too,
        // and the mismatch appears here.
        if (id.empty()) id = h.setDefaultTypes();
        EXPECT_EQ(id, c.id) << c.what;
    }
}

// Registered through the callbacks up to allocation.
void propagate(CallbackHarness& h, int width, int type) {
    prepare(h);
    ASSERT_EQ(h.proposeInputDims(0, {width, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, type), "");
    // Comes last, so the defaults fill the ports that the proposals left open instead of deciding
    // input 0.
    ASSERT_EQ(h.setDefaultTypes(), "");
}

// The parameters are chosen to keep the lengths apart: N = 15, N - P = 14, N + S = 19 and K = 11
// all differ. A vector sized by the wrong one of them gets a width that the table doesn't expect.
TEST(CyclicDecWorkVectors, NamesWidthsAndTypesInIndexOrder) {
    // RS(15,11) shortened by 4, t = 2, punctured by one: N - P = 14, two codewords.
    CallbackHarness h("blkcyclicdec",
                      DecoderSettings::rs(15, 11, 5, 2, 37, 1, 4).counts().erasures().punctured("[1 0 1 1]").literals());
    propagate(h, 28, kDouble);
    ASSERT_EQ(h.setWorkWidths(), "");
    // The last five entries grow with the frame: 28 = 2 * 14 received symbols, 22 = 2 * 11 message
    // symbols and 2 counts. The widths before them belong to one codeword, such as 15 = N for
    // ErasPuncVec and 19 = N + S for CCode.
    const struct {
        const char* name;
        int width;
        int type;
    } expected[21] = {
        {"ErasPuncVec", 15, kBoolean}, {"Syndrome", 4, kInt32},     {"GammaZ", 5, kInt32},
        {"GammaZTemp", 2, kInt32},     {"PsiZ", 5, kInt32},         {"PsiZStar", 5, kInt32},
        {"Dz", 6, kInt32},             {"Errloc", 4, kInt32},       {"OmegaZ", 10, kInt32},
        {"OmegaZActual", 4, kInt32},   {"TempVec2t1", 5, kInt32},   {"CCode", 19, kInt32},
        {"PsiZDeriv", 4, kInt32},      {"d", 5, kInt32},            {"tmp", 5, kInt32},
        {"tmpQuotient", 5, kInt32},    {"erasures", 28, kBoolean},  {"outCorrCode", 28, kInt32},
        {"input", 28, kInt32},         {"outMsg", 22, kInt32},      {"outCNumErr", 2, kInt32},
    };
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(h.dwork(i).name, expected[i].name) << i;
        EXPECT_EQ(h.dwork(i).width, expected[i].width) << expected[i].name;
        EXPECT_EQ(h.dwork(i).dataType, expected[i].type) << expected[i].name;
        EXPECT_EQ(h.dwork(i).complexity, 0) << expected[i].name;
    }
}

TEST(CyclicDecWorkVectors, ContinuousSampleTimeStopsTheRegistration) {
    CallbackHarness h("blkcyclicdec", rs15().literals());
    propagate(h, 30, kDouble);
    // A period of 0 with offset 0 is continuous time. The proposal itself is accepted, and the
    // refusal comes when the work vectors are set up.
    ASSERT_EQ(h.proposeInputSampleTime(0, 0.0, 0.0), "");
    EXPECT_EQ(h.setWorkWidths(), "dspshared:system:sampleTimeNotDiscrete");
}

// The callbacks run in the simulator's order, since a start needs allocated work vectors and a
// frame needs a started kernel.
TEST(CyclicDecLifecycle, StartTerminateCyclesLeakNothing) {
    // Each cycle publishes the field tables (opening and closing the table
    // cache), starts, runs a frame and terminates; LeakSanitizer reports a
    // record or table that was not released. A second terminate of the same
    // start finds nothing to release.
    for (int i = 0; i < 1000; ++i) {
        CallbackHarness h("blkcyclicdec", rs15().erasures().literals());
        propagate(h, 30, kUint8);
        ASSERT_EQ(h.setWorkWidths(), "");
        h.allocate();
        ASSERT_EQ(h.call("mdlStart"), "");
        ASSERT_EQ(h.outputs(), "");
        ASSERT_EQ(h.call("mdlTerminate"), "");
        // Terminate must clear the pointer as well as release the record, because a repeated
        // terminate tells from it that nothing is left.
        ASSERT_EQ(h.record().userData, nullptr);
        // The second terminate is tried in the last cycle alone, so the 999 others end after a
        // single one.
        if (i == 999) {
            EXPECT_EQ(h.call("mdlTerminate"), "");
        }
    }
}

// The kernel started for a pair of input types (the plug-in's own table).
BerlekampKernelFn startedKernel(int symbolType, int erasureType) {
    // A BCH code, because its symbols may be boolean as well as uint8 or double. The checks are
    // EXPECTs, since gtest's ASSERT macros can't be used in a function that returns a value.
    CallbackHarness h("blkcyclicdec", DecoderSettings::bch(15, 7, 4, 2, 19, 1, 0).erasures().literals());
    prepare(h);
    EXPECT_EQ(h.proposeInputDims(0, {15, 1}), "");
    EXPECT_EQ(h.proposeInputType(0, symbolType), "");
    EXPECT_EQ(h.proposeInputType(1, erasureType), "");
    EXPECT_EQ(h.setDefaultTypes(), "");
    EXPECT_EQ(h.setWorkWidths(), "");
    h.allocate();
    EXPECT_EQ(h.call("mdlStart"), "");
    // Read before mdlTerminate, which releases the record and leaves userData null. The function
    // pointer itself stays usable for comparison afterwards.
    const BerlekampKernelFn kernel = static_cast<BerlekampDecoderState*>(h.record().userData)->kernel;
    h.call("mdlTerminate");
    return kernel;
}

TEST(CyclicDecLifecycle, KernelFollowsTheInputTypes) {
    // Boolean and uint8 symbols are both one unsigned byte: one kernel.
    EXPECT_EQ(startedKernel(kUint8, kDouble), startedKernel(kBoolean, kDouble));
    // The symbol types share a kernel for boolean flags too, so the choice by symbol type works
    // alike in both halves of the table.
    EXPECT_EQ(startedKernel(kUint8, kBoolean), startedKernel(kBoolean, kBoolean));
    // Boolean erasure flags take the second half of the table.
    EXPECT_NE(startedKernel(kDouble, kBoolean), startedKernel(kDouble, kDouble));
    // Equal pointers alone could both be null, so one entry is checked to hold a kernel.
    EXPECT_NE(startedKernel(kDouble, kDouble), nullptr);
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(CyclicDecPorts, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    // Erasures and counts are both on, which gives the block the two inputs and two outputs that
    // the guard case lists.
    const std::vector<std::string> params = rs15().erasures().literals();
    const ShapeGuardCase guards{"blkcyclicdec", params, {{Side::input, 0}, {30, 1}},
                                {{Side::input, 0}, {Side::input, 1}, {Side::output, 0}, {Side::output, 1}}, 30, {0, 1}};
    // An empty list means that every guard held; otherwise gtest prints the faults found.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace
