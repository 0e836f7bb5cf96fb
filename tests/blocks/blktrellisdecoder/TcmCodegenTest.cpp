// The decoder's generated code, compiled with the system compiler and run
// beside the simulation on noisy frames: outputs and work vectors equal after
// every step, across the modes, the reset input, the data types, the codes
// and a re-initialisation; the shape of the emitted code; and the outlined
// functions shared with a Viterbi decoder in one model.
#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TcmModel.h"

namespace {

using namespace tcmtest;

// One parity run. The name labels failures and also seeds the noise, so renaming a case changes
// its data. With reinitialise set, frames must exceed the two that run before the reset.
struct Config {
    std::string name;
    TcmSetup setup;
    int frames = 5;
    bool reinitialise = false;
};

// Noisy points of the code (any symbols: frames need not end in state 0).
std::vector<std::complex<double>> noisySymbols(std::mt19937& rng, const Code& c, size_t count) {
    std::normal_distribution<double> noise(0.0, 0.35);
    std::vector<std::complex<double>> y(count);
    for (auto& v : y) {
        // The modulus needs a nonempty constellation, which codeOf gives for each of the codes.
        const size_t p = rng() % c.re.size();
        v = {c.re[p] + noise(rng), c.im[p] + noise(rng)};
    }
    return y;
}

// Builds the model, compares the state after initialization, then compares simulation and
// generated code step by step. Differences are reported with EXPECT, so the source is still
// returned and the shape test can search it.
std::string runParity(const Config& c) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    // Only the points of this code are used here. For conv75 codeOf leaves the tables empty, and
    // tcmModel takes them from the host instead.
    const Code code = codeOf(c.setup.code);
    const auto symbols = noisySymbols(rng, code, static_cast<size_t>(c.setup.frame * c.frames));
    std::vector<double> resets;
    // One reset value per frame. The list is built even without a reset port, in which case
    // tcmModel ignores it.
    for (int f = 0; f < c.frames; ++f) {
        // A boolean reset comes at frames 1, 4 and so on. A double reset is 1 at frame 1 and NaN
        // at frame 3: NaN != 0 holds in C, so both sides must treat it as a reset.
        if (c.setup.resetType == 8) resets.push_back(f % 3 == 1 ? 1.0 : 0.0);
        else resets.push_back(f == 1 ? 1.0 : f == 3 ? std::numeric_limits<double>::quiet_NaN() : 0.0);
    }
    auto model = tcmModel(c.setup, symbols, resets);
    emit::SimParity parity(*model, "dec");
    EXPECT_NE(parity.source().find("/* toolbox/comm/src/sfun/sblktrellisdecoder:"), std::string::npos);
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    // With five frames, a re-initialised run splits into 2 and 3. In continuous mode with depth 3
    // and frames of 5, the ring has 4 columns and 10 symbols leave its pointer at 10 mod 4 = 2, so
    // the reset has a nonzero pointer to clear.
    const long first = c.reinitialise ? 2 : c.frames;
    emit::Difference d = parity.run(first);
    EXPECT_FALSE(d.found) << d.describe() << "\n" << (d.found ? parity.source() : "");
    if (c.reinitialise) {
        const emit::Difference r = parity.reset();
        EXPECT_FALSE(r.found) << r.describe();
        d = parity.run(c.frames - first);
        EXPECT_FALSE(d.found) << d.describe();
    }
    return parity.source();
}

// Fills in what differs in nearly every case. The rest keeps its defaults: double input and
// output, no reset port, five frames. Callers override these before runParity.
Config config(std::string name, TcmCode code, int mode, int depth, int frame) {
    Config c;
    c.name = std::move(name);
    c.setup.code = code;
    c.setup.mode = mode;
    c.setup.depth = depth;
    c.setup.frame = frame;
    return c;
}

TEST(TcmGeneratedCode, ModesCodesAndTypesEqualTheSimulation) {
    for (int mode : {1, 2, 3})
        for (TcmCode code : {TcmCode::conv75, TcmCode::psk8, TcmCode::oneState}) {
            Config c = config("mode " + std::to_string(mode) + " code " + std::to_string(static_cast<int>(code)), code,
                              mode, 3, 6);
            runParity(c);
        }
    // Crosses both input types with both output types, since the metric type follows the input
    // while the type of the bits is chosen separately.
    for (int inputType : {0, 1})
        for (int popup : {1, 2}) {
            Config c = config("8-PSK truncated input " + std::to_string(inputType) + " popup " + std::to_string(popup),
                              TcmCode::psk8, 2, 4, 7);
            c.setup.inputType = inputType;
            c.setup.outputPopup = popup;
            runParity(c);
        }
    // Depth 5 is longer than the frame of 4, so every bit put out belongs to an earlier frame and
    // the traceback must cross frame boundaries.
    Config single = config("8-PSK continuous single", TcmCode::psk8, 1, 5, 4);
    single.setup.inputType = 1;
    runParity(single);
}

TEST(TcmGeneratedCode, DepthEqualToTheFrame) {
    // The boundary case of the two frame modes: the 6 symbols of a frame just fit the traceback
    // depth, in a ring of 7 columns. Continuous mode has no end of frame to test this way.
    for (int mode : {2, 3}) runParity(config("R = D mode " + std::to_string(mode), TcmCode::psk8, mode, 6, 6));
}

TEST(TcmGeneratedCode, ResetInputs) {
    for (int type : {0, 8}) {
        // Continuous mode, because the other modes clear the search at every frame and would hide
        // the effect of the input.
        Config c = config("reset type " + std::to_string(type), TcmCode::conv75, 1, 4, 5);
        c.setup.resetType = type;
        // Six frames let the boolean pattern reset twice, at frames 1 and 4.
        c.frames = 6;
        runParity(c);
    }
}

TEST(TcmGeneratedCode, ReinitialisationInTheMiddleOfARun) {
    for (int mode : {1, 3}) {
        Config c = config("re-initialised mode " + std::to_string(mode), TcmCode::psk8, mode, 3, 5);
        c.reinitialise = true;
        c.frames = 5;
        runParity(c);
    }
}

// The generated initialize function's text (from its name to the output function).
std::string initializeText(const std::string& source) {
    const size_t a = source.find("void dec_initialize(");
    // The search starts at a, so the output function must follow initialize in the source. If it
    // is not found, b - a is huge and substr stops at the end of the text.
    const size_t b = source.find("void dec_output(", a);
    return a == std::string::npos ? "" : source.substr(a, b - a);
}

TEST(TcmGeneratedCode, ShapeFollowsTheSettings) {
    const std::string oneState = runParity(config("one state", TcmCode::oneState, 2, 2, 4));
    const std::string fourStates = runParity(config("four states", TcmCode::conv75, 2, 2, 4));
    // State 0 starts with metric 0 and the other states with the largest value, so the preset loop
    // begins at 1. A trellis of one state has no other state to preset and needs no such loop.
    EXPECT_EQ(initializeText(oneState).find("= 1;"), std::string::npos) << initializeText(oneState);
    EXPECT_NE(initializeText(fourStates).find("= 1;"), std::string::npos) << initializeText(fourStates);

    const std::string noReset = runParity(config("no reset", TcmCode::conv75, 1, 3, 4));
    Config withReset = config("with reset", TcmCode::conv75, 1, 3, 4);
    withReset.setup.resetType = 0;
    const std::string reset = runParity(withReset);
    // The search begins at the output function, so that a comment in the initialize function does
    // not count.
    EXPECT_EQ(noReset.find("Set traceback memory to zero", noReset.find("void dec_output(")), std::string::npos);
    const size_t output = reset.find("void dec_output(");
    // The reset is the second input, hence u1. Its test has to precede the branch metrics, so that
    // the search is cleared before the first symbol of the same frame is decoded.
    const size_t test = reset.find("if (ctx->u1[0] != ", output);  // reset[0] != 0
    ASSERT_NE(test, std::string::npos);
    EXPECT_LT(test, reset.find("Branch Metric Computation", output));

    const std::string terminated = runParity(config("terminated", TcmCode::psk8, 3, 3, 5));
    const std::string truncated = runParity(config("truncated", TcmCode::psk8, 2, 3, 5));
    const char* comment = "TERMINATED mode: Start the final traceback path at the zero state.";
    EXPECT_NE(terminated.find(comment), std::string::npos);
    // The number is tied to the frame of 5 set above: changing that length means changing this
    // search and the one for truncated mode.
    EXPECT_NE(terminated.find("== 4"), std::string::npos);  // ib == R - 1
    EXPECT_EQ(truncated.find(comment), std::string::npos);
    EXPECT_EQ(truncated.find("== 4"), std::string::npos);

    Config single = config("single shape", TcmCode::psk8, 1, 3, 4);
    single.setup.inputType = 1;
    const std::string s = runParity(single);
    EXPECT_EQ(emit::portabilityErrors(s), "");
    EXPECT_EQ(emit::portabilityErrors(terminated), "");
    // The suffix letters name the data types, r for single and d for double. Single input must not
    // fall back on the double function; noReset below is the double counterpart.
    EXPECT_NE(s.find("ACS_r_r("), std::string::npos);
    EXPECT_EQ(s.find("ACS_d_d("), std::string::npos);
    // The largest single in eight digits. The decimal lies slightly above the true value but
    // rounds back to it as a float, and the suffix keeps the constant single.
    EXPECT_NE(s.find("3.4028235e+38f"), std::string::npos) << s;
    EXPECT_NE(noReset.find("ACS_d_d("), std::string::npos);
}

}  // namespace

namespace {

// A model with this decoder and a Viterbi decoder on unquantized doubles:
// generated into one model unit, the outlined add-compare-select function of
// doubles and "traceBackDecode" are defined once each, and each block's
// translation unit compiles cleanly as strict C99 with GCC and clang and for
// a 32-bit target.
TEST(TcmGeneratedCode, SharesItsOutlinedFunctionsWithTheViterbiDecoder) {
    // The defaults give double input and the [7 5] code. The model is initialized but never
    // stepped, so the sample values do not matter, only their sizes and types.
    TcmSetup s;
    auto model = tcmModel(s, qpskPoints(encode75({1, 0, 1, 1, 0, 0, 1, 0})));
    sim::SourceSpec coded;
    coded.re = {1, -1, 1, 1, -1, -1, 1, 1};
    coded.frameSize = 8;
    coded.frameBased = true;
    model->addSource("coded", coded);
    // The same [7 5] trellis as encode75, written out as outputs and then next states. For
    // example, state 1 with input 0 gives the window 001, whose two parities are both 1: output 3,
    // next state 0, as in the second rows.
    model->addBlock("vit", "blkconvdecoder",
                    sim::literalParams({"1", "2", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "1", "3", "3",
                                        "1", "0", "1", "0", "0", "[1; 1]", "0", "16", "0"}));
    model->addSink("bits");
    model->connect("coded", 0, "vit", 0);
    model->connect("vit", 0, "bits", 0);
    model->initialize();

    // Shared by both blocks, whereas each block gets a context of its own. Outlined functions
    // collect here by name.
    CG::ModelUnit unit;
    for (const char* name : {"dec", "vit"}) {
        CG::BlockDesc desc = emit::describeBlock(*model->block(name).record());
        // The name becomes the prefix of the block's functions, as in dec_output, and keeps the
        // two blocks apart.
        desc.name = name;
        CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
        model->generateCode(name, &ctx);
        const std::string c = emit::emitBlockC(ctx.unit(), unit);
        EXPECT_EQ(emit::portabilityErrors(c), "") << name;
    }
    // Two in all, not two per block: the second block must find the first one's functions under
    // the same names.
    EXPECT_EQ(unit.outlines.size(), 2u);
    EXPECT_EQ(unit.outlines.count("ACS_d_d"), 1u);
    EXPECT_EQ(unit.outlines.count("traceBackDecode"), 1u);
}

}  // namespace
