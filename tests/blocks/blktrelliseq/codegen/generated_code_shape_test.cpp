// The emitted code's shape for the settings, and the outlined functions an
// equalizer shares with the TCM and Viterbi decoders of the same model.
#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/portable_c.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "parity_runner.h"
#include "sim/model_file.h"

namespace {

using namespace mlsetest;

// Checks the text of the generated C instead of its results: which statements appear, in which
// function, and with which constants. shapeConfig() gives a small four-point setup with l + 1
// fixed taps, runParity() returns the source generated for it, and functionText() cuts out one
// function to search. Some tests also initialise a simulated model and read its work vectors, to
// tie the emitted constants to real values. The last test generates four blocks into one shared
// unit and counts the functions they have in common.
ParityConfig shapeConfig(std::string name, int mode, int l) {
    ParityConfig c;
    c.name = std::move(name);
    c.setup.constellation = qpsk();
    c.setup.channel = {{1, 0}};
    for (int k = 0; k < l; ++k) c.setup.channel.push_back({0.4 / (k + 1), 0.2});
    c.setup.mode = mode;
    c.setup.depth = 2;
    c.setup.frameSymbols = 5;
    c.frames = 2;
    return c;
}

// A generated function's text, from its name to the next function.
std::string functionText(const std::string& source, const std::string& name) {
    // The search includes the parameter list, so a call to the function or a longer name does not
    // match. A function that is not in the source gives an empty string.
    const size_t a = source.find("void eq_" + name + "(eq_ctx* ctx");
    if (a == std::string::npos) return "";
    // For the last function the second search returns npos; the length is then still larger than
    // what remains, and substr() stops at the end of the source.
    return source.substr(a, source.find("\nvoid ", a + 1) - a);
}

TEST(MlseGeneratedShape, MaximumValueOfEachType) {
    ParityConfig c = shapeConfig("double", 2, 1);
    const std::string dbl = functionText(runParity(c), "initialize");
    EXPECT_NE(dbl.find("ctx->maxVal[0] = 1.7976931348623157e+308;"), std::string::npos) << dbl;
    c.name = "single";
    // The same setup is run again with only the type changed, so the limit must follow the metric
    // type: the largest double before, the largest float with its f suffix now.
    c.setup.dataType = 1;
    const std::string source = runParity(c);
    EXPECT_NE(functionText(source, "initialize").find("ctx->maxVal[0] = 3.4028235e+38f;"), std::string::npos);
    EXPECT_NE(source.find("ACS_r_r("), std::string::npos);
    EXPECT_EQ(emit::portabilityErrors(source), "");
}

// Taps from a port are known only at run time, so the expected outputs are worked out in the
// output function and initialize must not mention them. Taps from the dialog are fixed, and the
// same complex products move to initialize.
TEST(MlseGeneratedShape, PortChannelMovesTheExpectedOutputsToTheOutputFunction) {
    ParityConfig c = shapeConfig("port", 1, 1);
    c.setup.channelFromPort = true;
    const std::string source = runParity(c);
    const std::string init = functionText(source, "initialize");
    EXPECT_EQ(init.find("ChTapReal"), std::string::npos) << init;
    EXPECT_EQ(init.find("ExpOutput"), std::string::npos) << init;
    const std::string output = functionText(source, "output");
    EXPECT_NE(output.find("ctx->ChTapReal["), std::string::npos);
    EXPECT_NE(output.find("cg_cmul_d("), std::string::npos);

    const std::string dialog = functionText(runParity(shapeConfig("dialog", 1, 1)), "initialize");
    EXPECT_NE(dialog.find("ctx->ChTapReal[i] = ctx->reChan[i];"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("cg_cmul_d("), std::string::npos);
}

// M 4, L 2, sps 2: 128 expected samples; the branch loops read their bound,
// "numStates"[0] x 4 = 64, at run time.
TEST(MlseGeneratedShape, LoopBoundsReadTheStateCount) {
    ParityConfig c = shapeConfig("M 4 L 2 sps 2", 2, 0);
    c.setup.sps = 2;
    // Six taps at two samples per symbol give L = 6 / 2 - 1 = 2, hence 4^2 = 16 states. They
    // replace the single tap that shapeConfig() made for l = 0.
    c.setup.channel = {{1, 0}, {0.3, 0.1}, {0.5, -0.2}, {0.1, 0}, {0.2, 0.2}, {-0.1, 0}};
    const std::string source = runParity(c);
    const std::string init = functionText(source, "initialize");
    EXPECT_NE(init.find("ctx->numStates[0] = 16u;"), std::string::npos);
    // The same bound of 16 x 4 = 64 is written in two ways: signed with casts in initialize, plain
    // unsigned in the output function.
    EXPECT_NE(init.find("< ((int32_t)((uint32_t)((int32_t)ctx->numStates[0]) * 4u)); ++"), std::string::npos) << init;
    EXPECT_NE(functionText(source, "output").find("< (ctx->numStates[0] * 4u); ++"), std::string::npos);
    // Ten samples are one frame of five symbols at two samples each. The width counts 16 x 4 x 2 =
    // 128 complex elements, while the values come back as 256 separate real and imaginary numbers.
    auto model = mlseModel(c.setup, std::vector<cd>(10));
    model->initialize();
    EXPECT_EQ(model->block("eq").dwork(6).width, 128);
    EXPECT_EQ(model->block("eq").dworkValues(6).size(), 256u);  // interleaved
}

TEST(MlseGeneratedShape, MetricResetFollowsThePreamble) {
    const std::string none = functionText(runParity(shapeConfig("no preamble", 2, 1)), "initialize");
    // Without a preamble any starting state is equally likely, so every metric starts at zero and
    // neither a start state nor the maximum value appears.
    EXPECT_EQ(none.find("initState"), std::string::npos);
    EXPECT_EQ(none.find("= ctx->maxVal[0];"), std::string::npos);
    // The back-reference \1 requires one counter in the loop header and in the index, whatever
    // name the generator gave it.
    EXPECT_TRUE(std::regex_search(none, std::regex(R"(for \((\w+) = 0; \1 < \(\(int32_t\)ctx->numStates\[0\]\); \+\+\1\) \{[^\n]*\n[^\n]*ctx->stMetric\[\1\] : &cg_sink_double\)\) = 0\.0;)")))
        << none;

    // Preamble [3 1], M 4, L 3: offset from 16, states 28 ... 31 zeroed by a
    // loop of 4 passes.
    ParityConfig c = shapeConfig("preamble [3 1]", 2, 3);
    c.setup.preamble = {3, 1};
    c.setup.frameSymbols = 4;
    const std::string init = functionText(runParity(c), "initialize");
    EXPECT_NE(init.find("offset = 16u;"), std::string::npos) << init;
    EXPECT_TRUE(std::regex_search(init, std::regex(R"(for \((\w+) = 0; \1 < 4; \+\+\1\) \{[^\n]*\n[^\n]*\+ initState\])")))
        << init;
    auto model = mlseModel(c.setup, std::vector<cd>(4));
    model->initialize();
    const std::vector<double> metrics = model->block("eq").dworkValues(1);
    // The latest symbol has the highest weight: 1 x 16 + 3 x 4 = 28. The preamble is one symbol
    // short of L = 3, so the lowest digit is unknown and 28 to 31 all remain possible; the others
    // start at the maximum so that no path from them wins.
    for (size_t s = 0; s < metrics.size(); ++s)
        EXPECT_EQ(metrics[s], s >= 28 && s <= 31 ? 0.0 : 1.7976931348623157e308) << s;
}

TEST(MlseGeneratedShape, ModeAndPostambleConditions) {
    const std::string continuous = functionText(runParity(shapeConfig("mode 1", 1, 1)), "output");
    EXPECT_EQ(continuous.find("tbWorkLastTb"), std::string::npos);
    // The mode is written into the condition as a constant. Mode 1 decides at every symbol, since
    // older decisions carry over between frames; mode 2 below has 0 there and starts only when i
    // reaches the depth of 2.
    EXPECT_NE(continuous.find("if (1 || (i >= 2))"), std::string::npos) << continuous;
    EXPECT_NE(continuous.find("if (0 && (i == 4))"), std::string::npos);

    ParityConfig c = shapeConfig("postamble", 2, 1);
    c.setup.postamble = {2};
    const std::string frame = functionText(runParity(c), "output");
    EXPECT_NE(frame.find("tbWorkLastTb"), std::string::npos);
    EXPECT_NE(frame.find("if (0 || (i >= 2))"), std::string::npos) << frame;
    // The postamble flag is a constant as well, 0 without one and 1 with one. Index 4 is the last
    // of the frame's five symbols, where the known ending applies.
    EXPECT_NE(frame.find("if (1 && (i == 4))"), std::string::npos);
    EXPECT_NE(frame.find("traceBackDecode(ctx->tbPtr, minState, 2, ctx->tbInput, ctx->tbState, ctx->numStates[0])"),
              std::string::npos);
}

// Two equalizers (double and single), a TCM decoder and a Viterbi decoder
// on unquantized doubles, generated into one model unit: one outlined
// add-compare-select function per metric type and one "traceBackDecode";
// each block's translation unit compiles cleanly.
TEST(MlseGeneratedShape, SharesItsOutlinedFunctionsWithTheOtherTrellisDecoders) {
    MlseSetup single = shapeConfig("single", 2, 1).setup;
    single.dataType = 1;
    auto model = mlseModel(single, std::vector<cd>(5));
    MlseSetup dbl = shapeConfig("double", 1, 2).setup;
    sim::SourceSpec rx;
    rx.re.assign(5, 0.5);
    rx.im.assign(5, -0.5);
    rx.complex = true;
    rx.frameSize = 5;
    rx.frameBased = true;
    model->addSource("rx2", rx);
    model->addBlock("eq2", "blktrelliseq", sim::literalParams(literals(dbl)));
    model->addSink("out2");
    model->connect("rx2", 0, "eq2", 0);
    model->connect("eq2", 0, "out2", 0);

    // The source description is used again with four samples; it stays complex and frame based.
    rx.frameSize = 4;
    rx.re.assign(4, 1.0);
    rx.im.assign(4, 1.0);
    model->addSource("rx3", rx);
    model->addBlock("tcm", "blktrellisdecoder",
                    sim::literalParams({"2", "2", "1", "[0 1 2 3]", "[0 0 0 0]", "[1 1 -1 -1]", "[1 -1 1 -1]", "3", "1",
                                        "0", "2"}));
    model->addSink("bits3");
    model->connect("rx3", 0, "tcm", 0);
    model->connect("tcm", 0, "bits3", 0);

    sim::SourceSpec coded;
    // Eight values at n = 2 are four coded pairs, one for each decoded bit.
    coded.re = {1, -1, 1, 1, -1, -1, 1, 1};
    coded.frameSize = 8;
    coded.frameBased = true;
    model->addSource("coded", coded);
    model->addBlock("vit", "blkconvdecoder",
                    sim::literalParams({"1", "2", "4", "[0 3; 3 0; 2 1; 1 2]", "[0 2; 0 2; 1 3; 1 3]", "1", "3", "3",
                                        "1", "0", "1", "0", "0", "[1; 1]", "0", "16", "0"}));
    model->addSink("bits");
    model->connect("coded", 0, "vit", 0);
    model->connect("vit", 0, "bits", 0);
    model->initialize();

    // The unit lives outside the loop, so all four blocks register their outlined functions in the
    // same place. A context of its own for each block keeps the rest of the code apart.
    CG::ModelUnit unit;
    for (const char* name : {"eq", "eq2", "tcm", "vit"}) {
        CG::BlockDesc desc = emit::describeBlock(*model->block(name).record());
        desc.name = name;
        CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
        model->generateCode(name, &ctx);
        const std::string c = emit::emitBlockC(ctx.unit(), unit);
        EXPECT_EQ(emit::portabilityErrors(c), "") << name;
    }
    // The single equalizer needs ACS_r_r and the three double-precision blocks share ACS_d_d; with
    // the one traceback function that makes three. A fourth entry would mean that some block had
    // emitted its own variant.
    EXPECT_EQ(unit.outlines.size(), 3u);
    EXPECT_EQ(unit.outlines.count("ACS_d_d"), 1u);
    EXPECT_EQ(unit.outlines.count("ACS_r_r"), 1u);
    EXPECT_EQ(unit.outlines.count("traceBackDecode"), 1u);
}

}  // namespace
