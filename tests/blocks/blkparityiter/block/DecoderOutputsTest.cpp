// The decoder in the simulator: the worked single parity check, the output
// stage and optional outputs, the spreading of the LLRs over the edges, and
// a step with no iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SimDecoder.h"

namespace {

constexpr int kLQ = 4;

// Eight bits, four checks, three degree groups: (4, 2) then (4, 1).
LdpcTestCode eightBits() { return {8, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0}, {1}, {2}, {3}}}; }

TEST(LdpcDecoderOutputs, WorkedSingleParityCheck) {
    for (bool int32Arrays : {true, false}) {
        DecoderDialog d;
        d.maxIterations = 1;
        d.parityOutput = 1;
        d.iterationOutput = 1;
        d.int32Arrays = int32Arrays;
        const DecoderRun hard = runDecoder(d, singleParityCheck3(), {2.0, -1.0, 0.5});
        ASSERT_EQ(hard.errorId, "");
        EXPECT_EQ(hard.outputs[0], (std::vector<double>{0, 1, 1}));
        EXPECT_EQ(hard.outputs[1], (std::vector<double>{1}));
        EXPECT_EQ(hard.outputs[2], (std::vector<double>{0}));

        d.decisionType = 0;
        const DecoderRun soft = runDecoder(d, singleParityCheck3(), {2.0, -1.0, 0.5});
        ASSERT_EQ(soft.errorId, "");
        EXPECT_NEAR(soft.outputs[0][0], 1.772664, 5e-7);
        EXPECT_NEAR(soft.outputs[0][1], -0.622524, 5e-7);
        EXPECT_NEAR(soft.outputs[0][2], -0.235326, 5e-7);
    }
    DecoderDialog stop;
    stop.earlyStop = 1;
    stop.iterationOutput = 1;
    const DecoderRun r = runDecoder(stop, singleParityCheck3(), {2.0, -1.0, 0.5});
    EXPECT_EQ(r.outputs[1], (std::vector<double>{1}));
    EXPECT_EQ(r.dworks.size(), 7u);
    EXPECT_EQ(r.dworks[6], (std::vector<double>{0}));  // "ParityChecks"
}

TEST(LdpcDecoderOutputs, OutputCases) {
    const LdpcTestCode code = eightBits();
    const std::vector<double> llr = {1.5, -0.5, 2.0, 0.0, -1.0, 0.7, 3.0, -2.0};
    struct Case {
        const char* name;
        DecoderDialog dialog;
    };
    auto dialog = [](int earlyStop, int parity, int iter, int hard, int type, int length) {
        DecoderDialog d;
        d.maxIterations = 2;
        d.earlyStop = earlyStop;
        d.parityOutput = parity;
        d.iterationOutput = iter;
        d.decisionType = hard;
        d.outputType = type;
        d.outputLength = length;
        return d;
    };
    // The soft run gives LQ after two iterations for every other case.
    const DecoderRun soft = runDecoder(dialog(0, 0, 0, 0, 2, 2), code, llr);
    ASSERT_EQ(soft.errorId, "");
    const std::vector<double>& LQ = soft.outputs[0];
    std::vector<double> decisions;
    for (double v : LQ) decisions.push_back(v <= 0.0 ? 1.0 : 0.0);
    std::vector<double> checks(4, 0.0);
    for (int n = 0; n < 8; ++n) {
        if (decisions[static_cast<size_t>(n)] == 1.0) {
            for (int r : code.columnRows[static_cast<size_t>(n)]) checks[static_cast<size_t>(r)] = 1.0 - checks[static_cast<size_t>(r)];
        }
    }
    const std::vector<double> firstK(decisions.begin(), decisions.begin() + 4);

    {  // parity results on output 1 when the count is not output
        const DecoderRun r = runDecoder(dialog(0, 1, 0, 1, 2, 2), code, llr);
        ASSERT_EQ(r.outputs.size(), 2u);
        EXPECT_EQ(r.outputs[0], decisions);
        EXPECT_EQ(r.outputs[1], checks);
    }
    {  // both: the count on 1, the parity results on 2
        const DecoderRun r = runDecoder(dialog(0, 1, 1, 1, 2, 2), code, llr);
        ASSERT_EQ(r.outputs.size(), 3u);
        EXPECT_EQ(r.outputs[1], (std::vector<double>{2}));
        EXPECT_EQ(r.outputs[2], checks);
    }
    {  // hard decisions from the signs of LQ over the output width only
        const DecoderRun r = runDecoder(dialog(0, 0, 0, 1, 2, 1), code, llr);
        EXPECT_EQ(r.outputs[0], firstK);
        EXPECT_EQ(std::vector<double>(r.dworks[kLQ].begin(), r.dworks[kLQ].begin() + 4), firstK);
        EXPECT_EQ(std::vector<double>(r.dworks[kLQ].begin() + 4, r.dworks[kLQ].end()),
                  std::vector<double>(LQ.begin() + 4, LQ.end()));
    }
    {  // boolean output: the decisions as booleans
        const DecoderRun r = runDecoder(dialog(1, 0, 0, 1, 1, 1), code, llr);
        EXPECT_EQ(r.outputType, 8);
        EXPECT_EQ(r.outputs[0].size(), 4u);
    }
    {  // soft values of the first K bits
        const DecoderRun r = runDecoder(dialog(0, 0, 1, 0, 2, 1), code, llr);
        EXPECT_EQ(r.outputs[0], std::vector<double>(LQ.begin(), LQ.begin() + 4));
    }
}

TEST(LdpcDecoderOutputs, AnLlrOfZeroDecidesOne) {
    DecoderDialog d;
    d.maxIterations = 1;
    const DecoderRun r = runDecoder(d, singleParityCheck3(), {2.0, 0.0, 0.0});
    EXPECT_EQ(r.outputs[0], (std::vector<double>{0, 1, 1}));
}

TEST(LdpcDecoderOutputs, LlrsSpreadOverTheEdgesColumnByColumn) {
    const LdpcTestCode code{3, 3, {{0, 1, 2}, {0, 1, 2}, {0, 1}}};  // "DegList" (2, 3), (1, 2)
    ASSERT_EQ(code.degList(), (std::vector<int32_t>{2, 3, 1, 2}));
    DecoderDialog d;
    d.maxIterations = 0;
    const DecoderRun r = runDecoder(d, code, {0.25, -1.5, 4.0});
    EXPECT_EQ(r.dworks[1], (std::vector<double>{0.25, 0.25, 0.25, -1.5, -1.5, -1.5, 4.0, 4.0}));
}

TEST(LdpcDecoderOutputs, NoIterationDescribesThisFrame) {
    // Two frames; the second's outputs must not repeat the first's.
    const std::vector<double> llrs = {1.0, -2.0, 0.5, -1.0, -0.5, 3.0};
    DecoderDialog d;
    d.maxIterations = 0;
    d.earlyStop = 1;
    d.parityOutput = 1;
    d.iterationOutput = 1;
    const DecoderRun r = runDecoder(d, singleParityCheck3(), llrs);
    ASSERT_EQ(r.errorId, "");
    EXPECT_EQ(r.outputs[0], (std::vector<double>{0, 1, 0, 1, 1, 0}));
    EXPECT_EQ(r.outputs[1], (std::vector<double>{0, 0}));
    EXPECT_EQ(r.outputs[2], (std::vector<double>{1, 0}));

    DecoderDialog soft = d;
    soft.decisionType = 0;
    soft.parityOutput = 0;
    const DecoderRun s = runDecoder(soft, singleParityCheck3(), llrs);
    EXPECT_EQ(s.outputs[0], llrs);
    EXPECT_EQ(s.dworks[6], (std::vector<double>{0}));  // "ParityChecks" of the second frame
}

// A NaN decides no bit: the parity test would call every check held. The
// step refuses any LLR that is not finite, naming the element, whatever the
// outputs and however the iterations end.
TEST(LdpcDecoderOutputs, NonFiniteLlrsAreRefused) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    DecoderDialog parity;
    parity.parityOutput = 1;
    parity.iterationOutput = 1;
    DecoderDialog earlyStop = parity;
    earlyStop.earlyStop = 1;
    DecoderDialog softNoIteration;
    softNoIteration.decisionType = 0;
    softNoIteration.maxIterations = 0;
    const struct {
        const char* name;
        DecoderDialog dialog;
        std::vector<double> llrs;
        int element;  // counting from 1
    } cases[] = {
        {"NaN, parity output", parity, {kNaN, 1.0, 1.0}, 1},
        {"NaN, early stop", earlyStop, {1.0, 1.0, kNaN}, 3},
        {"-Inf then NaN", parity, {1.0, -kInf, kNaN}, 2},
        {"Inf, soft, no iteration", softNoIteration, {1.0, kInf, 1.0}, 2},
        {"NaN in the second frame", earlyStop, {2.0, -1.0, 0.5, 0.5, kNaN, -1.0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecoderRun r = runDecoder(c.dialog, singleParityCheck3(), c.llrs);
        EXPECT_EQ(r.errorId, "comm:system:llrInputNotFinite");
        EXPECT_NE(r.errorText.find("element " + std::to_string(c.element) + " "), std::string::npos) << r.errorText;
    }
}

}  // namespace
