// Noiseless round trips through the plug-in in the simulator, on trellises
// from fngentostates and code from the independent encoder: terminated frames
// come back exactly, continuous mode delays the stream by the traceback depth
// behind as many zeros, truncated frames come back each on its own.
#include <gtest/gtest.h>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

struct Code {
    const char* name;
    const char* constraintLiteral;
    const char* generatorLiteral;
    int constraintLength;
    std::vector<unsigned> generators;
    int traceback;
};

const Code kCodes[] = {
    {"K3", "3", "[7 5]", 3, {07, 05}, 15},
    {"K7", "7", "[171 133]", 7, {0171, 0133}, 42},
};

// Received values for a decision type (popup value) and the input data type.
struct Decisions {
    int popup;
    int inputType;
    int outputPopup;  // 1 follows the input
};

const Decisions kDecisions[] = {
    {1, 0, 1},   // unquantized, double in and out
    {1, 1, 3},   // unquantized single in, double out
    {2, 0, 1},   // hard, double
    {2, 8, 11},  // hard, boolean in and out
    {3, 3, 9},   // 3-bit soft, uint8 in, int32 out
    {3, 1, 4},   // 3-bit soft, single in and out
};

std::vector<double> received(const Bits& code, int popup) {
    const std::vector<double> x = antipodal(code);
    if (popup == 1) return x;
    return popup == 2 ? hardDecisions(x) : softDecisions(x, 3);
}

DecoderSetup setupFor(const Code& c, const Decisions& d, int mode, int traceback) {
    DecoderSetup s(trellisFromHost(c.constraintLiteral, c.generatorLiteral), traceback);
    s.set(5, d.popup).set(8, mode).set(10, d.outputPopup);
    return s;
}

TEST(PluginRoundTrip, TerminatedFramesReturnTheMessageExactly) {
    std::mt19937 rng(11);
    for (const Code& c : kCodes) {
        for (const Decisions& d : kDecisions) {
            SCOPED_TRACE(std::string(c.name) + " decisions " + std::to_string(d.popup) + " type " +
                         std::to_string(d.inputType));
            ShiftRegisterEncoder enc(c.constraintLength, c.generators);
            const int steps = 3 * c.traceback;
            Bits expected;
            std::vector<double> rx;
            for (int f = 0; f < 4; ++f) {
                Bits frame = randomBits(rng, static_cast<std::size_t>(steps - enc.memory()));
                frame.insert(frame.end(), static_cast<std::size_t>(enc.memory()), 0);
                const std::vector<double> r = received(enc.encode(frame), d.popup);
                rx.insert(rx.end(), r.begin(), r.end());
                expected.insert(expected.end(), frame.begin(), frame.end());
            }
            const auto out = runDecoder(setupFor(c, d, 3, c.traceback), {{rx, 2 * steps, d.inputType, {}}}, 4);
            EXPECT_EQ(out, asDoubles(expected));
        }
    }
}

TEST(PluginRoundTrip, ContinuousModeDelaysByTheTracebackDepth) {
    std::mt19937 rng(12);
    for (const Code& c : kCodes) {
        for (const Decisions& d : kDecisions) {
            SCOPED_TRACE(std::string(c.name) + " decisions " + std::to_string(d.popup));
            ShiftRegisterEncoder enc(c.constraintLength, c.generators);
            const int frameSteps = 50;
            const int frames = 6;
            const Bits message = randomBits(rng, static_cast<std::size_t>(frameSteps * frames));
            const std::vector<double> rx = received(enc.encode(message), d.popup);
            const auto out =
                runDecoder(setupFor(c, d, 1, c.traceback), {{rx, 2 * frameSteps, d.inputType, {}}}, frames);
            Bits expected(static_cast<std::size_t>(c.traceback), 0);
            expected.insert(expected.end(), message.begin(), message.end() - c.traceback);
            EXPECT_EQ(out, asDoubles(expected));
        }
    }
}

TEST(PluginRoundTrip, TruncatedFramesAreEachDecodedOnTheirOwn) {
    std::mt19937 rng(13);
    for (const Code& c : kCodes) {
        for (const Decisions& d : kDecisions) {
            SCOPED_TRACE(std::string(c.name) + " decisions " + std::to_string(d.popup));
            ShiftRegisterEncoder enc(c.constraintLength, c.generators);
            const int steps = 2 * c.traceback;
            Bits expected;
            std::vector<double> rx;
            for (int f = 0; f < 3; ++f) {
                // Every frame starts from the zero state and ends wherever its data leaves the encoder.
                const Bits frame = randomBits(rng, static_cast<std::size_t>(steps));
                const std::vector<double> r = received(enc.encode(frame), d.popup);
                rx.insert(rx.end(), r.begin(), r.end());
                expected.insert(expected.end(), frame.begin(), frame.end());
            }
            const auto out = runDecoder(setupFor(c, d, 2, c.traceback), {{rx, 2 * steps, d.inputType, {}}}, 3);
            EXPECT_EQ(out, asDoubles(expected));
        }
    }
}

TEST(PluginRoundTrip, FrameAsLongAsTheTracebackIsWrittenByTheFinalTraceback) {
    const Code& c = kCodes[0];
    ShiftRegisterEncoder enc(c.constraintLength, c.generators);
    std::mt19937 rng(14);
    Bits frame = randomBits(rng, 8);
    frame.insert(frame.end(), 2, 0);
    const auto out =
        runDecoder(setupFor(c, kDecisions[2], 3, 10), {{received(enc.encode(frame), 2), 20, 0, {}}}, 1);
    EXPECT_EQ(out, asDoubles(frame));
}

}  // namespace
}  // namespace vrt

namespace vrt {
namespace {

TEST(PluginRoundTrip, EveryInputAndOutputTypeCarriesTheSameBits) {
    // Hard decisions on every built-in input type, and every output type of the dialog.
    std::mt19937 rng(15);
    ShiftRegisterEncoder enc(3, {07, 05});
    const Bits message = randomBits(rng, 120);
    const Bits code = enc.encode(message);
    const std::vector<double> rx(code.begin(), code.end());
    Bits expected(15, 0);
    expected.insert(expected.end(), message.begin(), message.end() - 15);
    const DecoderSetup base(trellisFromHost("3", "[7 5]"), 15);
    for (int inputType = 0; inputType <= 8; ++inputType) {
        SCOPED_TRACE("input type " + std::to_string(inputType));
        EXPECT_EQ(runDecoder(base, {{rx, 60, inputType, {}}}, 4), asDoubles(expected));
    }
    for (int outputPopup = 2; outputPopup <= 11; ++outputPopup) {
        SCOPED_TRACE("output popup " + std::to_string(outputPopup));
        EXPECT_EQ(runDecoder(DecoderSetup(base).set(10, outputPopup), {{rx, 60, 3, {}}}, 4), asDoubles(expected));
    }
}

}  // namespace
}  // namespace vrt

namespace vrt {
namespace {

// A two-input feed-forward encoder: input i has a register of K_i - 1 cells and
// output j is the parity of every input's window under generator (i, j).
Bits encodeTwoInputs(const Bits& message, const int (&length)[2], const unsigned (&g)[2][3]) {
    unsigned reg[2] = {0, 0};
    Bits code;
    for (std::size_t t = 0; t + 1 < message.size(); t += 2) {
        unsigned window[2];
        for (int i = 0; i < 2; ++i) window[i] = (static_cast<unsigned>(message[t + i]) << (length[i] - 1)) | reg[i];
        for (int j = 0; j < 3; ++j) {
            code.push_back(static_cast<std::uint8_t>(__builtin_parity(window[0] & g[0][j]) ^
                                                      __builtin_parity(window[1] & g[1][j])));
        }
        for (int i = 0; i < 2; ++i) reg[i] = window[i] >> 1;
    }
    return code;
}

TEST(PluginRoundTrip, TwoInputBitsPerStepComeOutMostSignificantFirst) {
    // Rate 2/3 with constraint lengths [5 4] and generators [23 35 0; 0 5 13] (octal).
    const int length[2] = {5, 4};
    const unsigned g[2][3] = {{023, 035, 0}, {0, 05, 013}};
    std::mt19937 rng(16);
    const int steps = 60;
    Bits message = randomBits(rng, 2 * (steps - 4));
    message.insert(message.end(), 8, 0);  // four steps of zeros empty both registers
    const Bits code = encodeTwoInputs(message, length, g);
    DecoderSetup setup(trellisFromHost("[5 4]", "[23 35 0; 0 5 13]"), 20);
    setup.set(0, 2).set(1, 3).set(8, 3);
    EXPECT_EQ(runDecoder(setup, {{asDoubles(code), 3 * steps, 0, {}}}, 1), asDoubles(message));
}

}  // namespace
}  // namespace vrt
