// What the generated code is made of, by setting: no detector loop for a
// detector value outside 1..3, the reset code of each form and mode, the
// sample-form MSK symbol index one symbol newer, the error sign, the source
// tags, and C that compiles as strict C99 with gcc and clang and for 32 bits.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <string>

#include "parity_setup.h"

namespace {

using clockrec_test::ClockRecSetup;

std::string generated(const ClockRecSetup& s) {
    auto model = timrec_cg_test::parityModel({s, 1, 4});
    emit::SimParity parity(*model, "rec");
    return parity.source();
}

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The output function alone.
std::string outputFunction(const std::string& source) {
    const std::size_t begin = source.find("void rec_output(");
    EXPECT_NE(begin, std::string::npos) << source;
    return begin == std::string::npos ? "" : source.substr(begin);
}

TEST(GeneratedTimingRecoveryShape, DetectorFourEmitsNoLoop) {
    for (int frame : {8, 1}) {
        ClockRecSetup s = timrec_cg_test::linearSetup("4");
        s.frameSamples = frame;
        const std::string c = generated(s);
        EXPECT_FALSE(contains(c, "Start algorithm loop for eK and tau")) << c;
        EXPECT_FALSE(contains(c, "eK")) << c;
        EXPECT_TRUE(contains(c, "Output signal symbol value - linearly interpolate between 2 points")) << c;
    }
    const std::string withLoop = generated(timrec_cg_test::linearSetup("3"));
    EXPECT_TRUE(contains(withLoop, "Start algorithm loop for eK and tau"));
    EXPECT_TRUE(contains(withLoop, "numMinusOne"));
}

TEST(GeneratedTimingRecoveryShape, ResetCodeByFormAndMode) {
    for (ClockRecSetup s : {timrec_cg_test::linearSetup("1"), timrec_cg_test::mskSetup("1")}) {
        s.frameSamples = 8;
        s.resetMode = 1;
        const std::string frameNever = outputFunction(generated(s));
        EXPECT_TRUE(contains(frameNever, "reset = 0;")) << frameNever;
        EXPECT_TRUE(contains(frameNever, "if (reset")) << frameNever;
        EXPECT_TRUE(contains(frameNever, "else")) << frameNever;
        EXPECT_TRUE(contains(frameNever, "numZero")) << frameNever;
        s.frameSamples = 1;
        for (int mode : {1, 3}) {
            s.resetMode = mode;
            const std::string sample = outputFunction(generated(s));
            EXPECT_EQ(contains(sample, "numZero"), mode == 3) << sample;
            EXPECT_FALSE(contains(sample, "reset")) << sample;
        }
    }
}

// The statement that sets the symbol's history index "dn".
std::string symbolIndexStatement(const std::string& source) {
    const std::size_t begin = source.find("    dn = ");
    EXPECT_NE(begin, std::string::npos) << source;
    return begin == std::string::npos ? "" : source.substr(begin, source.find(';', begin) - begin);
}

// dn = (W - k sps - 1) - floor(phEst) in the frame form and in the linear
// block's sample form; (W - (k + 1) sps - 1) - floor(phEst) in the MSK
// block's sample form (its one pass has k = 0, which the facade folds).
TEST(GeneratedTimingRecoveryShape, MskSampleFormReadsTheSymbolOneSymbolNewer) {
    for (const int n : {4, 8}) {
        const std::string w = std::to_string(3 * n);
        const std::string sps = std::to_string(n);
        ClockRecSetup msk = timrec_cg_test::mskSetup("1");
        ClockRecSetup linear = timrec_cg_test::linearSetup("1");
        msk.N = linear.N = sps;
        msk.frameSamples = linear.frameSamples = 1;
        const std::string mskSample = symbolIndexStatement(generated(msk));
        const std::string linearSample = symbolIndexStatement(generated(linear));
        EXPECT_TRUE(contains(mskSample, "((double)" + w + ") - ((((double)0) + 1.0) * " + sps + ".0)) - 1.0)"))
            << mskSample;
        EXPECT_TRUE(contains(linearSample, "((" + w + "u - (0u * " + sps + "u)) - 1u)")) << linearSample;
        msk.frameSamples = 4 * n;
        const std::string mskFrame = symbolIndexStatement(generated(msk));
        const std::string frameW = std::to_string(6 * n);
        EXPECT_TRUE(contains(mskFrame, "((" + frameW + "u - ((uint32_t)k")) << mskFrame;
        EXPECT_TRUE(contains(mskFrame, " * " + sps + "u)) - 1u)")) << mskFrame;
    }
}

TEST(GeneratedTimingRecoveryShape, ErrorSignSetsD) {
    const std::string plus = generated(timrec_cg_test::mskSetup("1"));
    const std::string minus = generated(timrec_cg_test::mskSetup("2"));
    EXPECT_TRUE(contains(plus, "D = 1.0;")) << plus;
    EXPECT_FALSE(contains(plus, "D = (-1.0);"));
    EXPECT_TRUE(contains(minus, "D = (-1.0);")) << minus;
}

TEST(GeneratedTimingRecoveryShape, SourceTagsNameEachBlock) {
    EXPECT_TRUE(contains(generated(timrec_cg_test::linearSetup("1")), "toolbox/comm/src/sfun/sblkclockrec:"));
    EXPECT_TRUE(contains(generated(timrec_cg_test::mskSetup("1")), "toolbox/comm/src/sfun/sblkminshiftclock:"));
}

TEST(GeneratedTimingRecoveryShape, CompilesAsPortableC99) {
    for (ClockRecSetup s : {timrec_cg_test::linearSetup("1"), timrec_cg_test::mskSetup("2")}) {
        for (int frame : {1, 12}) {
            s.frameSamples = frame;
            s.resetMode = 3;
            s.dataType = 1;
            const std::string c = generated(s);
            EXPECT_EQ(emit::compileErrors(c, emit::CTarget::GccC99Pedantic), "");
            EXPECT_EQ(emit::compileErrors(c, emit::CTarget::ClangC99), "");
            EXPECT_EQ(emit::compileErrors(c, emit::CTarget::ClangArmFreestanding), "");
        }
    }
}

}  // namespace
