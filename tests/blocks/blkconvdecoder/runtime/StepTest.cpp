// The decoder's step through the plug-in: the reset input (before the step,
// or after it with a delayed reset; NaN counts as a reset), variable-size
// frames across steps, and bad received values reported with the output and
// every work vector unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

// Seeded random messages are encoded with the K = 3, [7 5] code and run through the plug-in, and
// its output is compared with what the traceback depth predicts. codeOfSegments makes the received
// values and expectedWithRestarts the matching output, so a test has to give both the same
// segments. In continuous mode the output lags the message by kDepth bits, while terminated frames
// come out whole and without a lag. Most of the tests go through runDecoder in one call; those
// that look at frame sizes or at the state around an error build the model and step it themselves.
constexpr int kDepth = 15;

// Every call gives a new setup, so the parameters a test chains on with set do not reach the next
// one.
DecoderSetup k3() { return DecoderSetup(trellisFromHost("3", "[7 5]"), kDepth); }

// The continuous decoder's expected output for a stream that starts afresh
// (decoder and encoder) at the given symbol positions.
Bits expectedWithRestarts(const std::vector<Bits>& segments) {
    Bits out;
    for (const Bits& m : segments) {
        // Nothing is decided until kDepth steps have gone by, so a segment opens with zeros. A
        // segment shorter than kDepth is all zeros: 10 bits in, 10 zeros out, and the total length
        // still matches.
        Bits seg(std::min<std::size_t>(kDepth, m.size()), 0);
        // The last kDepth bits of a segment never come out, because the restart or the end of the
        // stream drops them. A segment of 80 bits gives 15 zeros and then its first 65 bits. The
        // size check keeps m.end() - kDepth from pointing before the start of a short segment.
        if (m.size() > kDepth) seg.insert(seg.end(), m.begin(), m.end() - kDepth);
        out.insert(out.end(), seg.begin(), seg.end());
    }
    return out;
}

// Gives two values, 0 or 1, per message bit. The tests rely on each encode call starting from the
// zero state: that is why two segments give another code than the same bits joined into one.
std::vector<double> codeOfSegments(const std::vector<Bits>& segments) {
    ShiftRegisterEncoder enc(3, {07, 05});
    std::vector<double> rx;
    for (const Bits& m : segments) {
        const Bits c = enc.encode(m);
        rx.insert(rx.end(), c.begin(), c.end());
    }
    return rx;
}

TEST(PluginReset, ResetInputRestartsTheDecoderBeforeTheStep) {
    std::mt19937 rng(41);
    const int steps = 40;  // per frame
    // Each segment fills two frames, which puts the boundary at the start of the third frame,
    // where the reset value under test is applied.
    const std::vector<Bits> segments = {randomBits(rng, 2 * steps), randomBits(rng, 2 * steps)};
    Bits whole = segments[0];
    whole.insert(whole.end(), segments[1].begin(), segments[1].end());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double value;
        int type;
    };
    for (const Case c : {Case{"one", 1.0, 0}, Case{"NaN", nan, 0}, Case{"minus zero is no reset", -0.0, 0},
                         Case{"boolean", 1.0, 8}}) {
        SCOPED_TRACE(c.name);
        const std::vector<double> reset = {0.0, 0.0, c.value, 0.0};
        // -0.0 compares equal to 0.0, so that case expects one unbroken stream: 15 zeros and then
        // 145 message bits. The others expect 15 zeros and 65 bits, twice.
        const bool isReset = c.value != 0.0 || std::isnan(c.value);
        // The encoder restarts where the decoder is expected to.
        const std::vector<double> rx = isReset ? codeOfSegments(segments) : codeOfSegments({whole});
        const auto out = runDecoder(k3().set(9, 1), {{rx, 2 * steps, 0, {}}, {reset, 1, c.type, {}}}, 4);
        const Bits expected = isReset ? expectedWithRestarts(segments) : expectedWithRestarts({whole});
        EXPECT_EQ(out, asDoubles(expected));
    }
}

TEST(PluginReset, DelayedResetActsAfterTheStep) {
    // Frames of one trellis step; the reset at step 29 still decodes step 29
    // on the old state, and step 30 starts afresh.
    std::mt19937 rng(42);
    const std::vector<Bits> segments = {randomBits(rng, 30), randomBits(rng, 40)};
    // One reset value per trellis step, 30 + 40 in all; index 29 is the last step of the first
    // segment.
    std::vector<double> reset(70, 0.0);
    reset[29] = 1.0;
    const auto out = runDecoder(k3().set(9, 1).set(16, 1), {{codeOfSegments(segments), 2, 0, {}}, {reset, 1, 0, {}}}, 70);
    EXPECT_EQ(out, asDoubles(expectedWithRestarts(segments)));
    // Without the delay the reset would restart the decoder one step earlier.
    const auto early = runDecoder(k3().set(9, 1), {{codeOfSegments(segments), 2, 0, {}}, {reset, 1, 0, {}}}, 70);
    EXPECT_NE(early, out);
}

TEST(PluginReset, TerminatedModeIgnoresTheResetInputAndRestartsEveryFrame) {
    std::mt19937 rng(43);
    ShiftRegisterEncoder enc(3, {07, 05});
    std::vector<double> rx;
    Bits expected;
    for (int f = 0; f < 3; ++f) {
        Bits m = randomBits(rng, 20);
        // K - 1 = 2 zeros take the encoder back to the zero state. They are decoded like message
        // bits, so they belong to the expected output too.
        m.insert(m.end(), 2, 0);
        const Bits c = enc.encode(m);
        rx.insert(rx.end(), c.begin(), c.end());
        expected.insert(expected.end(), m.begin(), m.end());
    }
    // A frame is (20 + 2) x 2 = 44 values. Although kDepth is 15, no leading zeros are expected,
    // and no bits are lost between frames.
    const auto out = runDecoder(k3().set(8, 3).set(9, 1), {{rx, 44, 0, {}}, {{0.0, 0.0, 0.0}, 1, 0, {}}}, 3);
    EXPECT_EQ(out, asDoubles(expected));
}

TEST(PluginVariableSize, ContinuousStreamFollowsTheCurrentWidth) {
    std::mt19937 rng(44);
    // No frame holds more than 10 steps, fewer than kDepth, so each decision has to draw on
    // history kept from earlier frames of other widths.
    const std::vector<int> sizes = {20, 8, 2, 14, 20, 6};
    int total = 0;
    for (int s : sizes) total += s;
    // The widths add up to 70 values, which is 35 message bits: 15 zeros and then 20 bits are
    // expected.
    const Bits message = randomBits(rng, static_cast<std::size_t>(total / 2));
    const std::vector<double> rx = codeOfSegments({message});
    auto model = decoderModel(k3(), {{rx, 20, 0, sizes}});
    model->run(static_cast<int>(sizes.size()));
    const sim::SinkData& got = model->block("out").sinkData();
    EXPECT_EQ(got.re, asDoubles(expectedWithRestarts({message})));
    // Each output frame is half as wide as its input, down to one bit for the frame of two values.
    EXPECT_EQ(got.frameSizes, (std::vector<int>{10, 4, 1, 7, 10, 3}));
}

TEST(PluginVariableSize, PuncturedFramesFollowTheOnesOfThePattern) {
    // Pattern [1 1 0 1]: a width of w transmitted values holds w / 3 x 4 depunctured ones.
    std::mt19937 rng(45);
    // Every width is a multiple of 3, so each frame starts at the head of the pattern. The 42
    // values sent stand for 42 / 3 x 4 = 56 code values, the 28 message bits at rate 1/2.
    const std::vector<int> sizes = {12, 6, 3, 9, 12};
    const Bits message = randomBits(rng, 28);  // 56 depunctured values
    ShiftRegisterEncoder enc(3, {07, 05});
    const Bits code = enc.encode(message);
    std::vector<double> sent;
    for (std::size_t i = 0; i < code.size(); ++i) {
        // Drops the third value of each four, where the pattern has its zero: 0, 1, 3, 4, 5, 7 and
        // so on are sent.
        if (i % 4 != 2) sent.push_back(code[i]);
    }
    const auto out =
        runDecoder(k3().set(5, 2).set(12, 1).set(13, "[1; 1; 0; 1]"), {{sent, 12, 0, sizes}}, static_cast<int>(sizes.size()));
    EXPECT_EQ(out, asDoubles(expectedWithRestarts({message})));
}

TEST(PluginVariableSize, TerminatedFramesOfDifferentLengths) {
    std::mt19937 rng(46);
    const std::vector<int> sizes = {60, 32, 44};
    ShiftRegisterEncoder enc(3, {07, 05});
    std::vector<double> rx;
    Bits expected;
    for (int w : sizes) {
        // The message length is what the width leaves after the tail: 60 values are 30 steps, so
        // 28 bits and 2 zeros. The shortest frame, 32 values, has 16 steps, one more than kDepth.
        Bits m = randomBits(rng, static_cast<std::size_t>(w / 2 - 2));
        m.insert(m.end(), 2, 0);
        const Bits c = enc.encode(m);
        rx.insert(rx.end(), c.begin(), c.end());
        expected.insert(expected.end(), m.begin(), m.end());
    }
    const auto out = runDecoder(k3().set(8, 3), {{rx, 60, 0, sizes}}, 3);
    EXPECT_EQ(out, asDoubles(expected));
}

// decisions goes into parameter 5: 2 is hard, 3 is soft. badValue is written as a double and
// reaches the decoder in the type dataType selects.
struct BadFrame {
    const char* name;
    int dataType;
    int decisions;
    double badValue;
    std::string values;  // beside the text: the element by its place in the frame, and the range
};

TEST(PluginBadInput, ReportedWithOutputAndWorkVectorsUnchanged) {
    // The bad value is the 18th element of the second frame; b = 3.
    const auto soft = [](const char* value) {
        return std::string("the 18th element of input 0 is ") + value + " (soft decisions with b = 3: 0 to 7)";
    };
    const auto hard = [](const char* value) {
        return std::string("the 18th element of input 0 is ") + value + " (hard decisions: 0 or 1)";
    };
    const BadFrame cases[] = {
        {"double 2.5, soft", 0, 3, 2.5, soft("2.5")},
        {"double 8, soft", 0, 3, 8.0, soft("8")},
        {"double NaN, soft", 0, 3, std::numeric_limits<double>::quiet_NaN(), soft("NaN")},
        {"double -1, hard", 0, 2, -1.0, hard("-1")},
        {"double 2, hard", 0, 2, 2.0, hard("2")},
        {"single 0.5, hard", 1, 2, 0.5, hard("0.5")},
        {"uint8 8, soft", 3, 3, 8.0, soft("8")},
        {"int8 -1, soft", 2, 3, -1.0, soft("-1")},
        {"int16 9, soft", 4, 3, 9.0, soft("9")},
        {"uint32 2, hard", 7, 2, 2.0, hard("2")},
    };
    std::mt19937 rng(47);
    // 60 bits are 120 values, or three frames of 40; only the first two are stepped.
    const Bits message = randomBits(rng, 60);
    const std::vector<double> good = codeOfSegments({message});
    for (const BadFrame& c : cases) {
        SCOPED_TRACE(c.name);
        // Soft cases map the code bits to 3-bit levels from 0 to 7, while hard cases send the bits
        // as they are. Apart from the planted value every element is therefore in range.
        std::vector<double> rx = c.decisions == 3 ? softDecisions(antipodal(Bits(good.begin(), good.end())), 3) : good;
        std::vector<double> second(rx.begin() + 40, rx.begin() + 80);
        second[17] = c.badValue;
        std::copy(second.begin(), second.end(), rx.begin() + 40);
        auto model = decoderModel(k3().set(5, c.decisions).set(11, 1), {{rx, 40, c.dataType, {}}});
        // A good frame goes first, so the work vectors hold a real decoding state that a partly
        // processed bad frame would disturb.
        model->step();
        sim::Block& dec = model->block("dec");
        const std::vector<double> output = dec.outputValues(0);
        std::vector<std::vector<double>> dworks;
        for (int i = 0; i < dec.numDWorks(); ++i) dworks.push_back(dec.dworkValues(i));
        try {
            model->step();
            // Records the failure without leaving the test, so the comparisons below still run.
            ADD_FAILURE() << "no error";
        } catch (const sim::BlockError& e) {
            EXPECT_NE(e.id().find("inValsWrongForDecide"), std::string::npos) << e.id();
            EXPECT_EQ(e.callback(), "mdlOutputs");
            EXPECT_EQ(e.detail(), c.values);
            EXPECT_NE(e.text().find("every element of input 0 must be an integer from 0 to 2^b-1"), std::string::npos)
                << e.text();
        }
        EXPECT_EQ(dec.outputValues(0), output);
        for (int i = 0; i < dec.numDWorks(); ++i) {
            const std::vector<double> now = dec.dworkValues(i);
            // NaN never compares equal: compare the scratch vectors element by element as bits.
            ASSERT_EQ(now.size(), dworks[static_cast<std::size_t>(i)].size());
            // A difference in size has already ended the test, so j stays inside both vectors.
            for (std::size_t j = 0; j < now.size(); ++j) {
                const double before = dworks[static_cast<std::size_t>(i)][j];
                EXPECT_TRUE(now[j] == before || (std::isnan(now[j]) && std::isnan(before))) << "work vector " << i;
            }
        }
    }
}

TEST(PluginBadInput, WithTheCheckOffOutOfRangeValuesDecodeWithoutFault) {
    // NaN, infinities and huge values reach the integer metrics saturated.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> rx(40, 0.0);
    rx[3] = std::numeric_limits<double>::quiet_NaN();
    rx[5] = inf;
    rx[6] = -inf;
    rx[9] = 1e300;
    rx[11] = -3e10;
    rx[13] = 7.9;
    const auto out = runDecoder(k3().set(5, 3), {{rx, 40, 0, {}}}, 2);
    // Two steps of 40 values give 2 x 20 bits, although rx holds the values of a single frame.
    EXPECT_EQ(out.size(), 40u);
    // Only the form of the output is checked; which bits such values decode to is left open.
    for (double b : out) EXPECT_TRUE(b == 0.0 || b == 1.0);
}

TEST(PluginBadInput, UnquantizedDecisionsIgnoreTheCheck) {
    std::vector<double> rx(40, 0.3);
    rx[2] = 5.5;
    // Neither 0.3 nor 5.5 would pass the integer check, so a full frame of 20 bits shows that the
    // step ran to its end with parameter 11 on.
    EXPECT_EQ(runDecoder(k3().set(5, 1).set(11, 1), {{rx, 40, 0, {}}}, 1).size(), 20u);
}

}  // namespace
}  // namespace vrt
