// The decoder's generated code, compiled with the system compiler (-Werror)
// and run beside the simulation: outputs and every work vector equal after
// every step across the flags, decision and output settings, iteration
// limits and codes, on frames with noise, exact zeros and saturating values.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SimDecoder.h"
#include "rtp_rules.h"

namespace {

struct Variant {
    int decisionType, outputType, outputLength, maxIterations;
};

// Noisy frames of the all-zero word, then frames with one and two exact
// zeros in the first check and with values large enough to saturate.
std::vector<double> testFrames(const LdpcTestCode& code, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.7);
    std::vector<double> llrs;
    auto noisyFrame = [&] {
        std::vector<double> f(static_cast<size_t>(code.N));
        for (double& v : f) v = 2.0 * (1.0 + noise(rng)) / 0.49;
        return f;
    };
    std::vector<int> firstCheck;
    for (int n = 0; n < code.N; ++n) {
        for (int r : code.columnRows[static_cast<size_t>(n)]) {
            if (r == 0) firstCheck.push_back(n);
        }
    }
    for (int k = 0; k < 4; ++k) {
        std::vector<double> f = noisyFrame();
        if (k == 1) f[static_cast<size_t>(firstCheck[0])] = 0.0;
        if (k == 2) f[static_cast<size_t>(firstCheck[0])] = f[static_cast<size_t>(firstCheck[1])] = 0.0;
        if (k == 3) {
            for (size_t i = 0; i < f.size(); ++i) f[i] = (i % 3 == 1 ? -100.0 : 100.0);
        }
        llrs.insert(llrs.end(), f.begin(), f.end());
    }
    return llrs;
}

std::string runParity(const DecoderDialog& d, const LdpcTestCode& code, const std::vector<double>& llrs,
                      const std::string& name) {
    SCOPED_TRACE(name);
    auto model = decoderModel(d.literals(code), code.N, llrs, numOutputsOf(d));
    emit::SimParity parity(*model, "dec");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference diff = parity.run(static_cast<long>(llrs.size()) / code.N);
    EXPECT_FALSE(diff.found) << diff.describe();
    return parity.source();
}

TEST(LdpcGeneratedDecoder, EqualsTheSimulationAcrossSettingsAndCodes) {
    const std::vector<std::pair<std::string, LdpcTestCode>> codes = {
        {"single parity check", singleParityCheck3()},
        {"tree", {7, 3, {{0}, {0}, {0, 1}, {1}, {1, 2}, {2}, {2}}}},
        {"irregular", {10, 5, {{0, 1, 2}, {1, 3, 4}, {0, 2}, {3, 4}, {1, 4}, {0}, {1}, {2}, {3}, {4}}}},
        {"(3,6)-regular", regularCode(48, 3, 6, 5)},
    };
    const Variant variants[] = {{1, 2, 2, 5}, {1, 1, 1, 1}, {0, 2, 1, 50}, {1, 2, 1, 0},
                                {0, 2, 2, 0}, {1, 1, 2, 50}, {0, 2, 2, 1}, {1, 1, 1, 5}};
    for (size_t c = 0; c < codes.size(); ++c) {
        const auto& [codeName, code] = codes[c];
        const std::vector<double> llrs = testFrames(code, static_cast<unsigned>(c + 1));
        // Every flag combination on the regular code, half of them (in
        // turn) on each small code.
        const bool allFlags = c + 1 == codes.size();
        for (int flags = allFlags ? 0 : static_cast<int>(c % 2); flags < 8; flags += allFlags ? 1 : 2) {
            const Variant& v = variants[(static_cast<size_t>(flags) + 3 * c) % 8];
            DecoderDialog d;
            d.earlyStop = flags & 1;
            d.parityOutput = (flags >> 1) & 1;
            d.iterationOutput = (flags >> 2) & 1;
            d.decisionType = v.decisionType;
            d.outputType = v.outputType;
            d.outputLength = v.outputLength;
            d.maxIterations = v.maxIterations;
            d.int32Arrays = flags % 2 == 0;
            const std::string name = codeName + " flags " + std::to_string(flags) + " iterations " +
                                     std::to_string(v.maxIterations);
            const std::string source = runParity(d, code, llrs, name);
            // No comment of the generator's own: only the source tags.
            const size_t begin = source.find("void dec_output(");
            ASSERT_NE(begin, std::string::npos) << name;
            const size_t end = source.find("\n}\n", begin);
            const std::string tag = "/* toolbox/comm/src/sfun/sblkparityiter:";
            for (size_t at = source.find("/*", begin); at < end; at = source.find("/*", at + 2)) {
                EXPECT_EQ(source.compare(at, tag.size(), tag), 0) << name << ": " << source.substr(at, 60);
            }
        }
    }
}

TEST(LdpcGeneratedDecoder, WorkedExampleThroughTheGeneratedCode) {
    DecoderDialog d;
    d.maxIterations = 1;
    d.decisionType = 0;
    auto model = decoderModel(d.literals(singleParityCheck3()), 3, {2.0, -1.0, 0.5}, 1);
    emit::SimParity parity(*model, "dec");
    const emit::Difference diff = parity.run(1);
    ASSERT_FALSE(diff.found) << diff.describe();
    const auto* out = static_cast<const double*>(parity.generatedStorage().outputs[0].data);
    EXPECT_NEAR(out[0], 1.772664, 5e-7);
    EXPECT_NEAR(out[1], -0.622524, 5e-7);
    EXPECT_NEAR(out[2], -0.235326, 5e-7);
    EXPECT_NE(parity.source().find("tanh("), std::string::npos);
    EXPECT_NE(parity.source().find("log("), std::string::npos);
}

// The generated code does not check its LLRs: where the simulation stops
// with llrInputNotFinite, the generated step raises nothing and decodes on.
// A NaN spreads to the a-posteriori LLRs of its check, which decide 0
// (LQ <= 0 is false), so the frame reads as a codeword: the check held,
// early stop after one iteration. An infinite LLR acts as a certain bit.
TEST(LdpcGeneratedDecoder, NonFiniteLlrsRaiseNothingAndANanDecidesZero) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    DecoderDialog d;
    d.earlyStop = 1;
    d.parityOutput = 1;
    d.iterationOutput = 1;
    const struct {
        const char* name;
        std::vector<double> frame;
        std::vector<double> decisions, parity;
        double iterations;
    } cases[] = {
        {"NaN", {kNaN, -1.0, -1.0}, {0, 0, 0}, {0}, 1},
        {"Inf", {kInf, -1.0, -1.0}, {0, 1, 1}, {0}, 1},
        {"-Inf", {-kInf, 3.0, 1.0}, {1, 0, 1}, {0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A clean frame (1 1 0 received weakly wrong in bit 2), then the frame under test.
        std::vector<double> llrs = {-2.0, -2.0, -0.5};
        llrs.insert(llrs.end(), c.frame.begin(), c.frame.end());
        auto model = decoderModel(d.literals(singleParityCheck3()), 3, llrs, numOutputsOf(d));
        emit::SimParity parity(*model, "dec");
        const emit::Difference diff = parity.run(2);
        // The simulation's error at step 1 is the only difference.
        ASSERT_TRUE(diff.found);
        EXPECT_EQ(diff.step, 1) << diff.describe();
        EXPECT_EQ(diff.buffer, "status") << diff.describe();
        EXPECT_EQ(parity.compiled().status().errorCount, 0);
        const emit::BlockStorage& gen = parity.generatedStorage();
        const auto* decisions = static_cast<const double*>(gen.outputs[0].data);
        const auto* iterations = static_cast<const double*>(gen.outputs[1].data);
        const auto* parityOut = static_cast<const double*>(gen.outputs[2].data);
        EXPECT_EQ(std::vector<double>(decisions, decisions + 3), c.decisions);
        EXPECT_EQ(*iterations, c.iterations);
        EXPECT_EQ(std::vector<double>(parityOut, parityOut + 1), c.parity);
    }
}

// Strict C99 with GCC and clang and for a 32-bit target, and the same values
// again when clang builds it at -O0 (no reliance on the optimiser's
// arithmetic).
TEST(LdpcGeneratedDecoder, PortableAndEqualUnderClangAtO0) {
    const LdpcTestCode code = regularCode(48, 3, 6, 5);
    for (int maxIterations : {0, 5}) {
        DecoderDialog d;
        d.maxIterations = maxIterations;
        d.earlyStop = 1;
        d.parityOutput = 1;
        d.iterationOutput = 1;
        d.outputType = 1;
        const std::vector<double> llrs = testFrames(code, 9);
        auto model = decoderModel(d.literals(code), code.N, llrs, numOutputsOf(d));
        emit::SimParity parity(*model, "dec", emit::CompiledBlock::clangO0Command());
        EXPECT_EQ(emit::portabilityErrors(parity.source()), "") << maxIterations;
        const emit::Difference diff = parity.run(static_cast<long>(llrs.size()) / code.N);
        EXPECT_FALSE(diff.found) << diff.describe();
    }
}


// docs/blocks/blkparityiter.md ("Run-time parameters"): "DegList" and
// "RowIndicesList" copies of parameters 5 and 6 as int32, whatever their
// class, and a third, empty slot "rtp2" that no callback fills.
void expectParityIterRunTimeParams(sim::Block& dec) {
    rtptest::expectRunTimeParam(dec, 0, "DegList", rtptest::copyOf(rtptest::dialogValues(dec, 5), 6));
    rtptest::expectRunTimeParam(dec, 1, "RowIndicesList", rtptest::copyOf(rtptest::dialogValues(dec, 6), 6));
    ASSERT_EQ(dec.record()->rtps.size(), 3u);
    EXPECT_FALSE(dec.record()->rtps[2].registered);
    EXPECT_EQ(dec.record()->rtps[2].numElements, 0);
}

TEST(LdpcDecoderRunTimeParams, FollowThePageRules) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkparityiter")) {
        SCOPED_TRACE("page model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectParityIterRunTimeParams(page.loaded.model->block(name));
    }
    const LdpcTestCode codes[] = {singleParityCheck3(),
                                  {10, 5, {{0, 1, 2}, {1, 3, 4}, {0, 2}, {3, 4}, {1, 4}, {0}, {1}, {2}, {3}, {4}}},
                                  regularCode(48, 3, 6, 5)};
    for (const LdpcTestCode& code : codes) {
        for (bool int32Arrays : {true, false}) {
            SCOPED_TRACE("N " + std::to_string(code.N) + (int32Arrays ? " int32 arrays" : " double arrays"));
            DecoderDialog d;
            d.int32Arrays = int32Arrays;
            auto model = decoderModel(d.literals(code), code.N, std::vector<double>(static_cast<size_t>(code.N), 1.0), 1);
            model->initializeThrough(sim::Stage::start);
            expectParityIterRunTimeParams(model->block("dec"));
        }
    }
}

}  // namespace
