// The decoder's generated code, compiled with the system compiler and run
// beside the simulation: outputs, work vectors, current output sizes and
// run-time errors equal after every step, across the algorithms, the
// termination, fixed and variable sizes, double and single, and three
// trellises; and the output-size code.
#include <emit/block_capture.h>
#include <emit/c_emitter.h>
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AppCodes.h"
#include "AppModel.h"

namespace apptest {
namespace {

struct Config {
    AppSetup setup;
    int frames = 4;
    double spread = 4.0;
    std::string label;
};

std::string describe(const Config& c) {
    const AppSetup& s = c.setup;
    return c.label + " k " + std::to_string(s.code.k) + " n " + std::to_string(s.code.n) + " S " +
           std::to_string(s.code.numStates) + " algorithm " + std::to_string(s.algorithm) + " termination " +
           std::to_string(s.termination) + (s.variableSymbols.empty() ? " fixed" : " variable") +
           (s.dataType == 0 ? " double" : " single") + " T " + std::to_string(s.symbols);
}

// Runs the parity of one configuration; returns the generated source.
std::string runParity(const Config& c, const std::vector<double>& lu = {}, const std::vector<double>& lc = {}) {
    const std::string name = describe(c);
    SCOPED_TRACE(name);
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(name)));
    std::uniform_real_distribution<double> d(-c.spread, c.spread);
    const AppSetup& s = c.setup;
    std::vector<double> u = lu, v = lc;
    const std::size_t symbols = static_cast<std::size_t>(s.symbols * c.frames);
    if (u.empty()) {
        u.resize(symbols * static_cast<std::size_t>(s.code.k));
        for (double& x : u) x = d(rng);
        v.resize(symbols * static_cast<std::size_t>(s.code.n));
        for (double& x : v) x = d(rng);
    }
    auto model = appModel(s, u, v);
    emit::SimParity parity(*model, "dec");
    EXPECT_NE(parity.source().find("/* toolbox/comm/src/sfun/sblksoftdecoder:"), std::string::npos);
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference diff = parity.run(c.frames);
    EXPECT_FALSE(diff.found) << diff.describe();
    return parity.source();
}

Config config(const Code& code, int algorithm, int termination, bool variable, int type) {
    Config c;
    c.setup.code = code;
    c.setup.algorithm = algorithm;
    c.setup.termination = termination;
    c.setup.dataType = type;
    c.setup.symbols = 5;
    if (variable) c.setup.variableSymbols = {3, 0, 5, 1};
    if (algorithm == 2) {
        c.setup.maxStarTable = "[7 5 4 3 2 1 1 0 0]";
        c.setup.maxStarTableLength = "8";
        c.setup.maxStarScale = "2.7";  // acts as 2
    }
    return c;
}

void runMatrix(const Code& code, int type) {
    for (int algorithm : {1, 2, 3})
        for (int termination : {1, 2})
            for (bool variable : {false, true}) runParity(config(code, algorithm, termination, variable, type));
}

TEST(AppGeneratedCode, MatrixRate12FourStatesDouble) { runMatrix(code75(), 0); }
TEST(AppGeneratedCode, MatrixRate12FourStatesSingle) { runMatrix(code75(), 1); }
TEST(AppGeneratedCode, MatrixK2N3EightStatesDouble) { runMatrix(code23(), 0); }
TEST(AppGeneratedCode, MatrixK2N3EightStatesSingle) { runMatrix(code23(), 1); }
TEST(AppGeneratedCode, MatrixRate13SixteenStatesDouble) { runMatrix(code13(), 0); }
TEST(AppGeneratedCode, MatrixRate13SixteenStatesSingle) { runMatrix(code13(), 1); }

// Frames of one symbol; max* with the whole table in use; ratios of large
// magnitude; and the single-precision frame whose true-APP sums saturate.
TEST(AppGeneratedCode, SpecialFrames) {
    for (int algorithm : {1, 2, 3}) {
        Config one = config(code23(), algorithm, 2, false, 1);
        one.setup.symbols = 1;
        one.label = "one symbol";
        runParity(one);
        Config large = config(code75(), algorithm, 1, false, algorithm == 2 ? 0 : 1);
        large.spread = 400.0;
        large.label = "large";
        runParity(large);
    }
    Config full = config(code13(), 2, 1, true, 1);
    full.setup.maxStarTableLength = "9";
    full.setup.maxStarScale = "3";
    full.label = "whole table";
    EXPECT_EQ(emit::portabilityErrors(runParity(full)), "");
    // A termination of 258 is truncated on both sides (not 2 once narrowed).
    Config odd = config(code75(), 1, 258, false, 0);
    odd.label = "termination 258";
    EXPECT_EQ(emit::portabilityErrors(runParity(odd)), "");

    Config saturating;
    saturating.setup.code.k = 1;
    saturating.setup.code.n = 2;
    saturating.setup.code.numStates = 64;
    for (std::uint32_t u = 0; u < 2; ++u)
        for (std::uint32_t st = 0; st < 64; ++st) {
            saturating.setup.code.outputs.push_back(u ? 3u : 0u);
            saturating.setup.code.nextStates.push_back((u << 5) | (st >> 1));
        }
    saturating.setup.dataType = 1;
    saturating.setup.symbols = 12;
    saturating.frames = 1;
    saturating.label = "saturating";
    const std::string src = runParity(saturating, std::vector<double>(12, -100.0), std::vector<double>(24, 50.0));
    EXPECT_NE(src.find("3.4028235e+38f"), std::string::npos);
}

// The generated C of a model's block, through the model's code generation.
std::string generatedSource(sim::Model& model) {
    CG::ModelUnit unit;
    CG::BlockDesc desc = emit::describeBlock(*model.block("dec").record());
    desc.name = "dec";
    CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
    model.generateCode("dec", &ctx);
    return emit::emitBlockC(ctx.unit(), unit);
}

TEST(AppGeneratedCode, OutputSizeCode) {
    std::vector<double> lu(8, 0.5), lc(12, -0.5);
    AppSetup fixed;
    fixed.code = code23();
    auto model = appModel(fixed, lu, lc);
    model->initialize();
    const std::string src = generatedSource(*model);
    EXPECT_NE(src.find("void dec_outputDims(dec_ctx* ctx)\n{\n    (void)ctx;\n}"), std::string::npos) << src;
    EXPECT_EQ(emit::portabilityErrors(src), "");

    // The callback of the size rules emits the size code whatever the input.
    CG::ModelUnit unit;
    CG::BlockDesc desc = emit::describeBlock(*model->block("dec").record());
    desc.name = "dec";
    CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
    sim::Block& dec = model->block("dec");
    ASSERT_NE(dec.callbacks().setOutputDimsORVCGFcn, nullptr);
    dec.callbacks().setOutputDimsORVCGFcn(dec.record(), &ctx);
    EXPECT_NE(emit::emitBlockC(ctx.unit(), unit).find("uInLen = "), std::string::npos);

    // One-dimensional variable-size outputs get no size of dimension 1.
    for (bool frameBased : {true, false}) {
        AppSetup var = fixed;
        var.frameBased = frameBased;
        var.variableSymbols = {2, 4};
        auto m = appModel(var, lu, lc);
        m->initialize();
        const std::string v = generatedSource(*m);
        EXPECT_NE(v.find("ctx->y0_dims[0] = uInLen;"), std::string::npos) << v;
        EXPECT_EQ(v.find("ctx->y0_dims[1] = 1;") != std::string::npos, frameBased);
        EXPECT_EQ(v.find("ctx->y1_dims[1] = 1;") != std::string::npos, frameBased);
    }
}

// Current sizes that break the trellis (7 L(u) values with k = 2) or
// disagree (8 and 9: four steps against three) raise the run-time error at
// the step where the simulation raises its own; empty frames run.
TEST(AppGeneratedCode, SizeErrorsAtTheSimulationsStep) {
    const struct {
        std::vector<int> uSizes, cSizes;
        const char* error;
    } cases[] = {
        {{8, 7}, {12, 12}, "comm:system:inDimNotConsistentTrellisOutDecd"},
        {{8, 8}, {12, 9}, "comm:system:inconsistentInputWidths"},
        {{0, 8, 0}, {0, 12, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        AppSetup s;
        s.code = code23();
        s.algorithm = 3;
        std::vector<double> lu(40, 0.75), lc(60, -0.25);
        auto model = std::make_unique<sim::Model>("model");
        sim::SourceSpec su = llrSource(s, lu, 2), sc = llrSource(s, lc, 3);
        su.variableFrameSizes = c.uSizes;
        sc.variableFrameSizes = c.cSizes;
        model->addSource("lu", su);
        model->addSource("lc", sc);
        model->addBlock("dec", "blksoftdecoder", sim::literalParams(appLiterals(s)));
        model->addSink("u");
        model->addSink("c");
        model->connect("lu", 0, "dec", 0);
        model->connect("lc", 0, "dec", 1);
        model->connect("dec", 0, "u", 0);
        model->connect("dec", 1, "c", 0);
        emit::SimParity parity(*model, "dec");
        const emit::Difference diff = parity.run(3);
        EXPECT_FALSE(diff.found) << diff.describe();
        std::string error;
        for (const auto& e : model->errors()) error = e.message.id;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace apptest
