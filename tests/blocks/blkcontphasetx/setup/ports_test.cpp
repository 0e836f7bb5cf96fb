// Frame data, dimensions and input data types in single-rate and multirate
// processing, proposed one at a time from either side.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cpm_mod_harness.h"

namespace {

using Dims = std::vector<int>;

// Brings a block to the point where proposals may be made: registered, checked and with
// propagation begun. Settings such as simMode must be in place before this call, because the
// checks run in it. The caller's own block is returned, not a copy.
CpmModBlock& ready(CpmModBlock& b) {
    EXPECT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    return b;
}

// The propose function makes the proposals and returns the first error id, or an empty string. The
// two dimension lists are what the ports must hold afterwards, also after a refusal; an empty list
// means the port was never settled.
struct ShapeCase {
    const char* what;
    CpmModParams params;
    std::function<std::string(CpmModBlock&)> propose;
    std::string error;
    Dims input0;
    Dims output0;
};

// The dimensions are captured by value because the proposal runs later, in the test loop, when the
// argument no longer exists.
auto in(Dims d) {
    return [d](CpmModBlock& b) { return b.proposeInputDims(0, d); };
}
auto out(Dims d) {
    return [d](CpmModBlock& b) { return b.proposeOutputDims(0, d); };
}
// The frame status goes first because rate option 3 picks its processing from it, and the
// dimension rules follow from that choice. If the frame is refused, no dimensions are proposed and
// both ports stay empty.
auto frameThenIn(int frame, Dims d) {
    return [=](CpmModBlock& b) {
        const std::string e = b.proposeFrame(0, frame);
        return e.empty() ? b.proposeInputDims(0, d) : e;
    };
}

// M 8 takes three bits for each symbol. The constants below are copied from this one, so they have
// to stay after it: constants of one file are initialised in the order they are written.
const CpmModParams kBits8 = CpmModParams().set(0, "8").set(1, "1");
const CpmModParams kBits8Multi = CpmModParams(kBits8).set(11, "2");
const CpmModParams kInts8Multi = CpmModParams(kBits8Multi).set(1, "2");
// With rate option 3 a frame-based input is processed at a single rate and a sample-based one at
// two rates.
const CpmModParams kByFrame = CpmModParams().set(11, "3");
// L 5 (prehistory of 4, or of 3 with L 4).
const CpmModParams kPre4 = CpmModParams().set(8, "5").set(13, "[1 1 1 1]");
// The prehistory holds L - 1 symbols, so L 4 goes with three entries.
const CpmModParams kPre3 = CpmModParams().set(8, "4").set(13, "[1 1 1]");

// In single-rate processing 12 bits are four symbols, and at sps 4 that makes 16 samples; from the
// other side 16 samples lead back to 12 bits. Ten bits are no whole number of symbols and ten
// samples no multiple of sps. In multirate processing the input is exactly one symbol, three bits
// or one integer, and the output one sample.
TEST(CpmModPorts, Dimensions) {
    const ShapeCase cases[] = {
        {"single-rate bits, 12", kBits8, in({12, 1}), "", {12, 1}, {16, 1}},
        {"single-rate bits, 12 1-D", kBits8, in({12}), "", {12}, {16}},
        {"single-rate bits, 10", kBits8, in({10, 1}), "comm:system:bitInSglRtInLenNotMultBitsSym", {10, 1}, {}},
        {"single-rate integers, 3", CpmModParams(), in({3, 1}), "", {3, 1}, {12, 1}},
        {"N 2, prehistory of 3", kPre3, in({2, 1}), "comm:system:symPreHistNotMultNumSymb", {2, 1}, {}},
        {"N 2, prehistory of 4", kPre4, in({2, 1}), "", {2, 1}, {8, 1}},
        {"N 3, prehistory of 3", kPre3, in({3, 1}), "", {3, 1}, {12, 1}},
        {"N 5, prehistory of 3", kPre3, in({5, 1}), "", {5, 1}, {20, 1}},
        {"two columns", kBits8, in({12, 2}), "dspshared:system:multChanNotSupport", {12, 2}, {}},
        {"single-rate out 16", kBits8, out({16, 1}), "", {12, 1}, {16, 1}},
        {"single-rate out 10", kBits8, out({10, 1}), "comm:system:sglRtOutLenNotMulSampSym", {}, {10, 1}},
        {"two output columns", kBits8, out({16, 2}), "dspshared:system:multChanNotSupport", {}, {16, 2}},
        {"multirate bits, 3", kBits8Multi, in({3, 1}), "", {3, 1}, {1, 1}},
        {"multirate bits, 3 1-D", kBits8Multi, in({3}), "", {3}, {1}},
        {"multirate bits, 1", kBits8Multi, in({1}), "comm:system:bitInMulRtInLenNotBitsSym", {1}, {}},
        {"multirate integers, 1", kInts8Multi, in({1}), "", {1}, {1}},
        {"multirate integers, 2", kInts8Multi, in({2}), "comm:system:intInMulRtInNotScl", {2}, {}},
        {"multirate bits out 1", kBits8Multi, out({1, 1}), "", {3, 1}, {1, 1}},
        {"multirate out 2", kBits8Multi, out({2, 1}), "comm:system:mulRtOutNotScl", {}, {2, 1}},
        {"by frame, frame-based: single-rate", kByFrame, frameThenIn(1, {2, 1}), "", {2, 1}, {8, 1}},
        {"by frame, sample-based: multirate", kByFrame, frameThenIn(0, {2}), "comm:system:intInMulRtInNotScl", {2},
         {}},
        {"rate option 2, frame-based", kBits8Multi, frameThenIn(1, {3, 1}),
         "dspshared:system:inNotSampForMultiRate", {}, {}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpmModBlock b(c.params);
        ready(b);
        EXPECT_EQ(c.propose(b), c.error);
        // A refused proposal stays recorded on the port it was made to, while the opposite port
        // stays empty.
        EXPECT_EQ(b.input(0).dims, c.input0);
        EXPECT_EQ(b.output(0).dims, c.output0);
    }
}

// Sizes beyond 32 bits are refused, not wrapped: sps 2^31 saturates to
// 2^31 - 1 and N x sps does not fit a port. (Simulation mode 1 with empty
// coefficients lets so large an sps past the checks.)
TEST(CpmModPorts, FrameSizeBeyond32BitsIsRefused) {
    CpmModBlock b(CpmModParams().set(10, "2147483648").set(12, "[]"));
    // Must precede ready, since the empty coefficients would be refused there in any other mode.
    b.settings().simMode = 1;
    ready(b);
    EXPECT_EQ(b.proposeInputDims(0, {2, 1}), "comm:system:frameSizeTooLarge");
    // A refusal must not leave a wrapped or partial size on the output: 2 x (2^31 - 1) does not
    // fit an int.
    EXPECT_TRUE(b.output(0).dims.empty());
}

TEST(CpmModPorts, FrameDataReachesTheOutput) {
    CpmModBlock b(kByFrame);
    ready(b);
    EXPECT_EQ(b.proposeFrame(0, 0), "");
    EXPECT_EQ(b.output(0).frame, 0);
}

// When neither side proposes anything, the block settles on one symbol, which is four samples at
// the default sps.
TEST(CpmModPorts, DefaultDimensions) {
    CpmModBlock b;
    ready(b);
    EXPECT_EQ(b.setDefaultDims(), "");
    EXPECT_EQ(b.input(0).dims, (Dims{1, 1}));
    EXPECT_EQ(b.output(0).dims, (Dims{4, 1}));
}

// Bit input accepts type codes 0 and 8. Integer input accepts 0, 2, 4 and 6, and refuses 8, 1 and
// 3.
TEST(CpmModPorts, InputDataTypes) {
    struct Case {
        const char* input;  // p1
        int type;
        std::string error;
    };
    const Case cases[] = {
        {"1", 0, ""},
        {"1", 8, ""},
        {"1", 4, "comm:system:inputWrongTypeWhenBit"},
        {"1", 1, "comm:system:inputWrongTypeWhenBit"},
        {"2", 0, ""},
        {"2", 2, ""},
        {"2", 4, ""},
        {"2", 6, ""},
        {"2", 8, "comm:system:inputWrongTypeWhenInt"},
        {"2", 1, "comm:system:inputWrongTypeWhenInt"},
        {"2", 3, "comm:system:inputWrongTypeWhenInt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + "/" + std::to_string(c.type));
        CpmModBlock b(CpmModParams().set(1, c.input));
        ready(b);
        EXPECT_EQ(b.proposeInputType(0, c.type), c.error);
        // The output type follows the dialog alone, so the input type must not change it, whether
        // accepted or refused.
        EXPECT_EQ(b.output(0).dataType, 0);
    }
}

// Settled from the output side, the prehistory rule still holds: a sink
// that carries its dimensions fixes the output (N 2: 8 samples) first.
TEST(CpmModPorts, PrehistoryRuleHoldsFromEitherSide) {
    // With N 2 a prehistory of three symbols is no whole number of frames, while one of four is
    // two frames. Both orders of proposal must come to the same error.
    struct Case {
        CpmModParams params;
        sim::ProposalOrder order;
        std::string error;
    };
    const Case cases[] = {
        {kPre3, sim::ProposalOrder::inputsFirst, "comm:system:symPreHistNotMultNumSymb"},
        {kPre3, sim::ProposalOrder::outputsFirst, "comm:system:symPreHistNotMultNumSymb"},
        {kPre4, sim::ProposalOrder::inputsFirst, ""},
        {kPre4, sim::ProposalOrder::outputsFirst, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.p[13] + (c.order == sim::ProposalOrder::outputsFirst ? " outputs first" : ""));
        sim::SinkSpec sink;
        sink.dims = {8, 1};
        sink.frame = 1;
        const bool fromOutput = c.order == sim::ProposalOrder::outputsFirst;
        CpmModSource source;
        source.frameSize = 2;
        // Only the runs that start from the output get the sink with dimensions; otherwise the
        // plain sink leaves the output to be settled from the input.
        auto model = buildCpmModModel(c.params, source, fromOutput ? sink : sim::SinkSpec{});
        model->setProposalOrder(c.order);
        std::string error;
        std::string callback;
        // Both strings stay empty when nothing is thrown, so the accepted cases go through the
        // same comparison as the refused ones.
        try {
            model->initializeThrough(sim::Stage::allocation);
        } catch (const sim::BlockError& e) {
            error = e.id();
            callback = e.callback();
        }
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            // Work vector 8 is the prehistory: two frames of two symbols.
            EXPECT_EQ(model->block("mod").dwork(8).width, 4);
        } else {
            // From the output side the input is never proposed to the block:
            // the work-width callback holds the rule.
            EXPECT_EQ(callback, fromOutput ? "mdlSetWorkWidths" : "mdlSetInputPortDimensionInfo");
        }
    }
}

}  // namespace
