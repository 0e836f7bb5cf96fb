// The generated code beside the simulation, bit for bit after every step,
// over the channel sources, modes, preambles and postambles, reset inputs,
// data types, samples per symbol, channel memories and constellation sizes,
// and a re-initialisation mid-run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "parity_runner.h"

namespace {

using namespace mlsetest;

// Builds equalizer setups and hands each to runParity(), which compares the generated code with
// the simulation. config() makes a complete setup from a few sizes, and a test then overrides only
// the fields it is about before the run. The enumeration chooses between taps given as a parameter
// and taps arriving at a real or complex port; its integer values also go into the case names.
enum class Channel { dialog, realPort, complexPort };

ParityConfig config(std::string name, Channel channel, int mode, int m, int l, int sps, int depth) {
    // The seed depends only on the length of the name, so a case draws the same taps on every run:
    // the 16 characters of "channel 0 mode 1" give 16 x 7919 = 126704. It has to be taken before
    // the name is moved from.
    std::mt19937 rng(static_cast<unsigned>(name.size()) * 7919u);
    ParityConfig c;
    c.name = std::move(name);
    MlseSetup& s = c.setup;
    s.channelFromPort = channel != Channel::dialog;
    s.realPortChannel = channel == Channel::realPort;
    // A channel memory of l symbols needs (l + 1) * sps taps: l = 1 at two samples per symbol
    // gives 4.
    s.channel = randomChannel(rng, static_cast<size_t>((l + 1) * sps));
    // A real port cannot carry imaginary parts, so they are cleared and the setup matches what the
    // port delivers.
    if (s.realPortChannel)
        for (cd& h : s.channel) h = {h.real(), 0.0};
    s.constellation = m == 2 ? bpsk() : qpsk();
    s.mode = mode;
    s.sps = sps;
    s.depth = depth;
    s.frameSymbols = depth + 4;
    return c;
}

TEST(MlseGeneratedCode, ChannelSourcesAndModes) {
    for (Channel ch : {Channel::dialog, Channel::realPort, Channel::complexPort})
        for (int mode : {1, 2}) {
            const std::string name = "channel " + std::to_string(static_cast<int>(ch)) + " mode " + std::to_string(mode);
            runParity(config(name, ch, mode, 4, 1, 2, 3));
        }
}

TEST(MlseGeneratedCode, ConstellationAndChannelSizes) {
    struct Size {
        int m, l, sps;
    };
    // The state count is M^L, so these sizes run from a single state, when L is 0, up to 4^2 = 16
    // states.
    for (const Size z : {Size{2, 0, 1}, Size{2, 1, 1}, Size{2, 2, 2}, Size{4, 0, 2}, Size{4, 2, 1}})
        runParity(config("M " + std::to_string(z.m) + " L " + std::to_string(z.l) + " sps " + std::to_string(z.sps),
                         Channel::dialog, 2, z.m, z.l, z.sps, 2));
}

TEST(MlseGeneratedCode, PreamblesAndPostambles) {
    struct Case {
        const char* what;
        std::vector<int> preamble, postamble;
    };
    const Case cases[] = {
        {"preamble shorter than L", {3}, {}},
        {"preamble of L", {1, 2}, {}},
        {"preamble longer than L", {0, 3, 1}, {}},
        {"postamble shorter than L", {}, {2}},
        {"postamble of L", {}, {3, 1}},
        {"both", {2, 1}, {0, 3}},
    };
    for (const Case& k : cases) {
        ParityConfig c = config(k.what, Channel::dialog, 2, 4, 2, 1, 3);
        c.setup.preamble = k.preamble;
        c.setup.postamble = k.postamble;
        // Replaces the depth + 4 symbols from config(), so that five symbols always follow the
        // preamble: three known symbols give a frame of 8.
        c.setup.frameSymbols = static_cast<int>(k.preamble.size()) + 5;
        runParity(c);
    }
    ParityConfig port = config("port channel with both", Channel::complexPort, 2, 2, 2, 2, 2);
    // With M = 2 the known symbols can only be 0 or 1, unlike the four-point cases above.
    port.setup.preamble = {1, 0};
    port.setup.postamble = {1};
    port.setup.frameSymbols = 6;
    runParity(port);
}

TEST(MlseGeneratedCode, ResetInputs) {
    // The reset is tried as double (0) and as boolean (8), in continuous mode.
    for (int type : {0, 8})
        for (Channel ch : {Channel::dialog, Channel::complexPort}) {
            ParityConfig c = config("reset " + std::to_string(type) + " channel " + std::to_string(static_cast<int>(ch)),
                                    ch, 1, 4, 1, 1, 3);
            c.setup.resetType = type;
            c.frames = 5;
            runParity(c);
        }
}

TEST(MlseGeneratedCode, SinglePrecision) {
    for (int mode : {1, 2}) {
        ParityConfig c = config("single mode " + std::to_string(mode), Channel::complexPort, mode, 4, 1, 2, 3);
        c.setup.dataType = 1;
        // Each mode gets the extra that belongs to it: a double reset beside the single signal in
        // mode 1, a one-symbol preamble in mode 2.
        if (mode == 1) c.setup.resetType = 0;
        else c.setup.preamble = {2};
        runParity(c);
    }
    ParityConfig c = config("single real port L 2", Channel::realPort, 2, 2, 2, 1, 2);
    c.setup.dataType = 1;
    c.setup.postamble = {1, 1};
    runParity(c);
}

TEST(MlseGeneratedCode, ReinitialisationInTheMiddleOfARun) {
    for (int mode : {1, 2}) {
        ParityConfig c = config("re-initialised mode " + std::to_string(mode), Channel::dialog, mode, 4, 1, 1, 3);
        // Five frames leave steps on both sides of the re-initialisation, so state left over from
        // before it would show as a difference.
        c.reinitialise = true;
        c.frames = 5;
        runParity(c);
    }
}

}  // namespace
