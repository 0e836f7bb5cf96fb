// What the generated code is made of, by configuration: the add-compare-select
// function it calls, the metric ceiling, where initialization and resets go,
// and the output-size function only for a variable-size input.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <string>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

std::string generatedSource(DecoderSetup setup, int inputType, int width, std::vector<InputSignal> more = {},
                            std::vector<int> sizes = {})
{
    std::vector<InputSignal> inputs{{std::vector<double>(static_cast<size_t>(width), 0.0), width, inputType, sizes}};
    inputs.insert(inputs.end(), more.begin(), more.end());
    auto model = decoderModel(setup, inputs);
    emit::SimParity parity(*model, "dec");
    return parity.source();
}

DecoderSetup k3(int decision, int mode)
{
    DecoderSetup s(trellisFromHost("3", "[7 5]"), 5);
    s.set(5, decision).set(8, mode);
    return s;
}

size_t at(const std::string& text, const std::string& what)
{
    const size_t pos = text.find(what);
    EXPECT_NE(pos, std::string::npos) << what;
    return pos;
}

TEST(GeneratedCodeShape, AddCompareSelectFunctionAndCeilingFollowTheMetricTypes)
{
    struct Case {
        int decision, inputType, outputPopup;
        const char* call;
        const char* ceiling;
    };
    const Case cases[] = {
        {1, 0, 1, "ACS_d_d(4, ctx->tempMetric, 2, ctx->bMetric", "1.7976931348623157e+308"},
        {1, 1, 3, "ACS_r_r(4, ctx->tempMetric, 2, ctx->bMetric", "3.4028235e+38f"},
        {2, 0, 1, "ACS_fxp_s32_s32(4, ctx->tempMetric, 2, ctx->bMetric", "32767"},
        {3, 3, 9, "ACS_fxp_s32_s32(4, ctx->tempMetric, 2, ctx->bMetric", "32767"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string src = generatedSource(k3(c.decision, 2).set(10, c.outputPopup), c.inputType, 16);
        at(src, c.call);
        at(src, std::string("ctx->maxVal[0] = ") + c.ceiling);
        at(src, "/* toolbox/comm/src/sfun/include/cgsharedacssfcncache:");
        at(src, "Update (and renormalize) state metrics, then find  */");
        at(src, "void dec_outputDims(dec_ctx* ctx)\n{\n    (void)ctx;\n}");  // nothing for a fixed-size input
    }
}

// The integer decoder's ceiling, in the simulation's "maxVal" and in the
// generated code: 32767 while the spread (m + 1) x n x (2^b - 1) stays below
// it, else 2^31 - 1 - n x (2^b - 1), with m the steps in which every state of
// the next-state table reaches every state. The two-state table below is no
// shift register: state 1 goes only to state 0, so m is 2, where S and k
// alone would give 1.
TEST(GeneratedCodeShape, IntegerCeilingFollowsTheStepsOfTheTrellisTables)
{
    const TrellisLiterals twoSteps{2, "[0 1; 1 0]", "[0 1; 0 0]"};
    struct Case {
        const char* name;
        TrellisLiterals trellis;
        int codedBits, softBits;
        const char* ceiling;
    };
    const Case cases[] = {
        {"K=3 [7 5], 3 bits: 3 x 2 x 7", trellisFromHost("3", "[7 5]"), 2, 3, "32767"},
        {"K=3 [7 5], 14 bits: 3 x 2 x 16383", trellisFromHost("3", "[7 5]"), 2, 14, "2147450881"},
        {"m = 2, 13 bits: 3 x 8191", twoSteps, 1, 13, "32767"},
        {"m = 2, 14 bits: 3 x 16383", twoSteps, 1, 14, "2147467264"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderSetup setup(c.trellis, 2);
        setup.set(1, c.codedBits).set(5, 3).set(6, c.softBits);
        const int width = 4 * c.codedBits;
        auto model = decoderModel(setup, {{std::vector<double>(static_cast<size_t>(width), 0.0), width, 0, {}}});
        emit::SimParity parity(*model, "dec");
        at(parity.source(), std::string("ctx->maxVal[0] = ") + c.ceiling + ";");
        EXPECT_EQ(model->block("dec").dworkValues(6), std::vector<double>{std::stod(c.ceiling)});
    }
}

TEST(GeneratedCodeShape, CommentsOfTheOutputFunctionInOrder)
{
    const std::string src = generatedSource(k3(2, 3), 0, 16);
    const size_t output = at(src, "void dec_output(");
    size_t last = output;
    for (const char* comment :
         {"Set state metric for all zeros state equal to zero and all other state metrics equal to max values",
          "Set traceback memory to zero", "Branch Metric Computation", "State Metric Update",
          "TERMINATED mode: Start the final traceback path at the zero state.", "Traceback decoding",
          "Get starting minstate, starting tbwork for last loop", "Do not do traceback for first TbDepth times",
          "Increment (mod TbDepth) the traceback index and store"}) {
        const size_t pos = src.find(std::string("/* ") + comment + " */", last);
        EXPECT_NE(pos, std::string::npos) << comment;
        if (pos != std::string::npos) last = pos;
    }
}

TEST(GeneratedCodeShape, ResetBeforeTheStepsOrDelayedAfterThem)
{
    DecoderSetup reset = k3(2, 1).set(9, 1);
    const std::vector<InputSignal> resetInput{{{0.0}, 1, 0, {}}};
    const std::string before = generatedSource(reset, 0, 16, resetInput);
    const size_t out = at(before, "void dec_output(");
    const size_t resetTest = before.find("ctx->u1[0]", out);
    const size_t stepLoop = before.find("for (ib = 0;", out);
    ASSERT_NE(resetTest, std::string::npos);
    EXPECT_LT(resetTest, stepLoop);

    const std::string after = generatedSource(k3(2, 1).set(9, 1).set(16, 1), 0, 2, resetInput);
    const size_t out2 = at(after, "void dec_output(");
    EXPECT_GT(after.find("ctx->u1[0]", out2), after.find("for (ib = 0;", out2));
}

TEST(GeneratedCodeShape, PuncturePatternExpandedAtInitialization)
{
    const std::string src = generatedSource(k3(1, 2).set(12, 1).set(13, "[1; 1; 0; 1]"), 0, 12);
    const size_t init = at(src, "void dec_initialize(");
    const size_t fill = at(src, "/* Fill in the expanded puncture pattern that will be used as */");
    at(src, "/*  the erasure vector while decoding. */");
    EXPECT_GT(fill, init);
    EXPECT_LT(fill, src.find("void dec_output("));
}

TEST(GeneratedCodeShape, VariableSizeInputGetsTheOutputSizeFunction)
{
    const std::string src = generatedSource(k3(1, 2), 0, 16, {}, {16, 12});
    const size_t dims = at(src, "void dec_outputDims(dec_ctx* ctx)\n{\n    int32_t inLen");
    EXPECT_NE(src.find("cg_check(", dims), std::string::npos);
    EXPECT_NE(src.find("ctx->y0_dims[1] = ctx->u0_dims[1];", dims), std::string::npos);  // a column input
}

// Every configuration of the parity tests is compiled this way: a warning is an error.
TEST(GeneratedCodeShape, CompiledWarningFree)
{
    const std::string cc = emit::CompiledBlock::compilerCommand();
    for (const char* flag : {"-Wall", "-Wextra", "-Werror", "-ffp-contract=off"}) EXPECT_NE(cc.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace vrt
