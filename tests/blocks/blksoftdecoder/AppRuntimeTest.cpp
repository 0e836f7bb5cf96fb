// The APP decoder plug-in in the simulator: the four output-size rules and
// the width check of variable-size inputs, frames of changing length that
// each decode as they would alone (against the brute force), max* frames
// that each scale their own input, and max-log-MAP decisions equal to the
// Viterbi decoder's on a terminated frame.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "AppCodes.h"
#include "AppModel.h"
#include "BruteForce.h"
#include "callback_harness.h"

namespace apptest {
namespace {

using cbtest::CallbackHarness;
using Dims = std::vector<int>;

// k = 2, n = 3, variable-size inputs of at most 8 and 12 values: each rule
// from the current input widths, called as the host calls it.
TEST(AppRuntime, OutputSizeRules) {
    const char* badU = "comm:system:inDimNotConsistentTrellisOutDecd";
    const char* badC = "comm:system:inDimNotConsistentTrellisInDecd";
    const struct {
        int w0, w1;
        int sizes[4];  // the size each rule sets (-5: none)
        const char* errors[4];
    } cases[] = {
        {8, 12, {8, 8, 12, 12}, {"", "", "", ""}},
        {0, 0, {0, 0, 0, 0}, {"", "", "", ""}},
        {4, 9, {4, 6, 6, 9}, {"", "", "", ""}},
        {7, 12, {-5, 8, -5, 12}, {badU, "", badU, ""}},
        {8, 11, {8, -5, 12, -5}, {"", badC, "", badC}},
    };
    AppSetup s;
    s.code = code23();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w0) + " " + std::to_string(c.w1));
        CallbackHarness h("blksoftdecoder", appLiterals(s));
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        ASSERT_EQ(h.proposeDimsMode(0, VARIABLE_DIMS_MODE), "");
        ASSERT_EQ(h.output(1).dimsMode, VARIABLE_DIMS_MODE);
        ASSERT_EQ(h.proposeInputDims(0, {8, 1}), "");
        ASSERT_EQ(h.proposeInputType(0, 0), "");
        ASSERT_EQ(h.setWorkWidths(), "");
        ASSERT_EQ(h.record().outputDimsRules.size(), 4u);
        h.allocate();
        h.record().inputs[0].currentDims = {c.w0, 1};
        h.record().inputs[1].currentDims = {c.w1, 1};
        // Rule i sets output i / 2 from input i % 2.
        for (int i = 0; i < 4; ++i) {
            const auto& rule = *h.record().outputDimsRules[static_cast<std::size_t>(i)];
            EXPECT_EQ(rule.outPort, i / 2);
            EXPECT_EQ(rule.inputPorts, std::vector<int>{i % 2});
            const int out = i / 2;
            h.record().outputs[static_cast<std::size_t>(out)].currentDims = {-5, -5};
            h.clearMessages();
            rule.info.outputDimsFcn(h.block(), &rule.info);
            EXPECT_EQ(h.firstErrorId(), c.errors[i]) << "rule " << i;
            const Dims want = c.sizes[i] == -5 ? Dims{-5, -5} : Dims{c.sizes[i], 1};
            EXPECT_EQ(h.output(out).currentDims, want) << "rule " << i;
        }
    }
}

AppSetup variableSetup(int algorithm, std::vector<int> symbols) {
    AppSetup s;
    s.code = code23();
    s.algorithm = algorithm;
    s.symbols = 4;
    s.variableSymbols = std::move(symbols);
    return s;
}

// Widths 8 and 12 decode; 8 and 9 raise the width message and leave both
// outputs as the previous step wrote them.
TEST(AppRuntime, InconsistentVariableWidthsAreRefused) {
    AppSetup s = variableSetup(3, {});
    std::mt19937 rng(21);
    const auto lu = randomLlrs(rng, 16, 2.0), lc = randomLlrs(rng, 24, 2.0);
    sim::Model m("model");
    sim::SourceSpec su = llrSource(s, lu, 2), sc = llrSource(s, lc, 3);
    su.variableFrameSizes = {8, 8};
    sc.variableFrameSizes = {12, 9};
    m.addSource("lu", su);
    m.addSource("lc", sc);
    m.addBlock("dec", "blksoftdecoder", sim::literalParams(appLiterals(s)));
    m.addSink("u");
    m.addSink("c");
    m.connect("lu", 0, "dec", 0);
    m.connect("lc", 0, "dec", 1);
    m.connect("dec", 0, "u", 0);
    m.connect("dec", 1, "c", 0);
    ASSERT_TRUE(m.step());
    const auto u = m.block("dec").outputValues(0), c = m.block("dec").outputValues(1);
    std::string error;
    try {
        m.step();
    } catch (const sim::BlockError& e) {
        error = e.id();
        EXPECT_EQ(e.callback(), "mdlOutputs");
    }
    EXPECT_EQ(error, "comm:system:inconsistentInputWidths");
    // The size rules have set the current sizes (6 and 9); the values are
    // those of the first step.
    const auto u2 = m.block("dec").outputValues(0), c2 = m.block("dec").outputValues(1);
    ASSERT_EQ(u2.size(), 6u);
    ASSERT_EQ(c2.size(), 9u);
    EXPECT_EQ(u2, std::vector<double>(u.begin(), u.begin() + 6));
    EXPECT_EQ(c2, std::vector<double>(c.begin(), c.begin() + 9));
}

// Frames of 3, 0, 1 and 4 symbols, true APP and max, terminated and
// truncated: each frame's ratios are those of the brute force on that frame.
TEST(AppRuntime, VariableFramesDecodeAsAlone) {
    const std::vector<int> lengths = {3, 0, 1, 4, 2};
    for (int algorithm : {1, 3})
        for (int termination : {1, 2}) {
            SCOPED_TRACE(std::to_string(algorithm) + " " + std::to_string(termination));
            AppSetup s = variableSetup(algorithm, lengths);
            s.termination = termination;
            std::mt19937 rng(static_cast<unsigned>(22 + algorithm + termination));
            int total = 0;
            for (int t : lengths) total += t;
            const auto lu = randomLlrs(rng, static_cast<std::size_t>(2 * total), 2.5);
            const auto lc = randomLlrs(rng, static_cast<std::size_t>(3 * total), 2.5);
            auto m = appModel(s, lu, lc);
            m->run(static_cast<std::int64_t>(lengths.size()));
            const sim::SinkData& us = m->block("u").sinkData();
            const sim::SinkData& cs = m->block("c").sinkData();
            ASSERT_EQ(us.frameSizes.size(), lengths.size());
            std::size_t uAt = 0, cAt = 0;
            for (std::size_t f = 0; f < lengths.size(); ++f) {
                const std::size_t nu = static_cast<std::size_t>(2 * lengths[f]), nc = static_cast<std::size_t>(3 * lengths[f]);
                ASSERT_EQ(us.frameSizes[f], static_cast<int>(nu));
                ASSERT_EQ(cs.frameSizes[f], static_cast<int>(nc));
                const std::vector<double> fu(lu.begin() + static_cast<long>(uAt), lu.begin() + static_cast<long>(uAt + nu));
                const std::vector<double> fc(lc.begin() + static_cast<long>(cAt), lc.begin() + static_cast<long>(cAt + nc));
                const BruteResult want = bruteForce(s.code, termination == 2, algorithm == 3, fu, fc);
                for (std::size_t p = 0; p < nu; ++p) {
                    if (want.uDefined[p]) {
                        EXPECT_NEAR(us.re[uAt + p], want.uOut[p], 1e-9) << f << " u " << p;
                    }
                }
                for (std::size_t p = 0; p < nc; ++p) {
                    if (want.cDefined[p]) {
                        EXPECT_NEAR(cs.re[cAt + p], want.cOut[p], 1e-9) << f << " c " << p;
                    }
                }
                uAt += nu;
                cAt += nc;
            }
        }
}

// Under max* every frame is scaled from its own input: the second of two
// different frames decodes as it does alone.
TEST(AppRuntime, MaxStarFramesScaleTheirOwnInput) {
    AppSetup s;
    s.code = code1513();
    s.algorithm = 2;
    s.symbols = 6;
    s.maxStarTable = "[7 5 4 3 2 1 1 0]";
    s.maxStarTableLength = "8";
    s.maxStarScale = "4";
    std::mt19937 rng(23);
    const auto lu = randomLlrs(rng, 12, 3.0), lc = randomLlrs(rng, 24, 3.0);
    auto both = appModel(s, lu, lc);
    both->run(2);
    auto second = appModel(s, std::vector<double>(lu.begin() + 6, lu.end()), std::vector<double>(lc.begin() + 12, lc.end()));
    second->run(1);
    const auto& u2 = both->block("u").sinkData().re;
    const auto& c2 = both->block("c").sinkData().re;
    EXPECT_EQ(std::vector<double>(u2.begin() + 6, u2.end()), second->block("u").sinkData().re);
    EXPECT_EQ(std::vector<double>(c2.begin() + 12, c2.end()), second->block("c").sinkData().re);
    EXPECT_EQ(both->block("dec").dworkValues(4), second->block("dec").dworkValues(4));
}

// Noisy BPSK of a terminated frame of the 64-state [171 133] code: the
// decisions of max-log-MAP (a-posteriori ratio = output + input) are the
// Viterbi decoder's.
TEST(AppRuntime, MaxLogDecisionsEqualTheViterbiDecoders) {
    const Code code = feedForwardCode(6, {0171, 0133});
    std::mt19937 rng(24);
    std::normal_distribution<double> noise(0.0, 0.8);
    const int message = 60, symbols = message + 6;
    std::vector<double> rx;  // +1 for a 0 bit, -1 for a 1 bit
    std::uint32_t state = 0;
    for (int t = 0; t < symbols; ++t) {
        const std::uint32_t u = t < message ? (rng() & 1u) : 0u;
        const std::size_t branch = u * 64u + state;
        for (int b = 1; b >= 0; --b) rx.push_back(((code.outputs[branch] >> b) & 1u ? -1.0 : 1.0) + noise(rng));
        state = code.nextStates[branch];
    }
    ASSERT_EQ(state, 0u);

    AppSetup s;
    s.code = code;
    s.algorithm = 3;
    s.termination = 2;
    s.symbols = symbols;
    std::vector<double> lc;
    for (double y : rx) lc.push_back(-y);
    auto app = appModel(s, std::vector<double>(static_cast<std::size_t>(symbols), 0.0), lc);
    app->run(1);
    std::vector<double> appBits;
    for (double l : app->block("u").sinkData().re) appBits.push_back(l > 0 ? 1.0 : 0.0);

    sim::Model vit("viterbi");
    sim::SourceSpec coded;
    coded.re = rx;
    coded.frameSize = 2 * symbols;
    coded.frameBased = true;
    vit.addSource("rx", coded);
    vit.addBlock("vit", "blkconvdecoder",
                 sim::literalParams({"1", "2", "64", tableLiteral(code.outputs, 64), tableLiteral(code.nextStates, 64),
                                     "1", "3", std::to_string(symbols), "3", "0", "3", "0", "0", "[1; 1]", "0", "16",
                                     "0"}));
    vit.addSink("bits");
    vit.connect("rx", 0, "vit", 0);
    vit.connect("vit", 0, "bits", 0);
    vit.run(1);
    EXPECT_EQ(appBits, vit.block("bits").sinkData().re);
}

}  // namespace
}  // namespace apptest
