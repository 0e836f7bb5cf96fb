// The decoding iterations against hand-worked values (the single parity
// check over three bits), against the exact a-posteriori LLRs of codes
// whose Tanner graph is a tree, and at the saturation of the check messages.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "KernelRun.h"

namespace {

TEST(DecodeKernel, SingleParityCheckOneIteration) {
    const KernelRun r = runKernel(singleParityCheck3(), {2.0, -1.0, 0.5}, 1, false, true);
    EXPECT_NEAR(r.LQ[0], 1.772664, 5e-7);
    EXPECT_NEAR(r.LQ[1], -0.622524, 5e-7);
    EXPECT_NEAR(r.LQ[2], -0.235326, 5e-7);
    EXPECT_EQ(r.Lr[0], 0.0);  // the decisions 0, 1, 1
    EXPECT_EQ(r.Lr[1], 1.0);
    EXPECT_EQ(r.Lr[2], 1.0);
    EXPECT_EQ(r.parity[0], 0.0);
    EXPECT_EQ(r.count, 1.0);

    const KernelRun stop = runKernel(singleParityCheck3(), {2.0, -1.0, 0.5}, 5, true, false);
    EXPECT_EQ(stop.count, 1.0);
    EXPECT_EQ(stop.LQ, r.LQ);
}

TEST(DecodeKernel, ZeroTanhValues) {
    // One zero: its own edge gets 2 artanh(tanh(1) tanh(0.25)), the others 0.
    const KernelRun one = runKernel(singleParityCheck3(), {2.0, 0.0, 0.5}, 1, false, false);
    EXPECT_EQ(one.LQ[0], 2.0);
    EXPECT_NEAR(one.LQ[1], 0.377476, 5e-7);
    const double p = std::tanh(1.0) * std::tanh(0.25);
    EXPECT_NEAR(one.LQ[1], std::log((1 + p) / (1 - p)), 1e-15);
    EXPECT_EQ(one.LQ[2], 0.5);
    EXPECT_EQ(one.zeroloc, std::vector<int32_t>{0});  // cleared after the iteration

    // Two zeros: every message 0; LQ 0 decides 1.
    const KernelRun two = runKernel(singleParityCheck3(), {2.0, 0.0, 0.0}, 1, false, true);
    EXPECT_EQ(two.LQ, (std::vector<double>{2.0, 0.0, 0.0}));
    EXPECT_EQ(std::vector<double>(two.Lr.begin(), two.Lr.begin() + 3), (std::vector<double>{0.0, 1.0, 1.0}));
    EXPECT_EQ(two.parity[0], 0.0);

    // Three zeros of four: still every message 0.
    const LdpcTestCode spc4{4, 1, {{0}, {0}, {0}, {0}}};
    const KernelRun three = runKernel(spc4, {0.0, 0.0, -1.5, 0.0}, 1, false, false);
    EXPECT_EQ(three.LQ, (std::vector<double>{0.0, 0.0, -1.5, 0.0}));
}

TEST(DecodeKernel, MessagesSaturateWhereTheOtherTanhValuesMultiplyToOne) {
    // tanh(50) rounds to 1: the third edge's extrinsic product is exactly +-1.
    const KernelRun plus = runKernel(singleParityCheck3(), {100.0, 100.0, 0.5}, 1, false, false);
    EXPECT_EQ(plus.LQ[2], 0.5 + 38.14);
    const KernelRun minus = runKernel(singleParityCheck3(), {-100.0, 100.0, 0.5}, 1, false, false);
    EXPECT_EQ(minus.LQ[2], 0.5 - 38.14);
    // The two saturated edges see tanh(0.25) and go through the logarithm.
    const double t = std::tanh(0.25);
    EXPECT_EQ(plus.LQ[0], 100.0 + std::log((1 + t) / (1 - t)));
}

// log(sum over codewords with bit n = 0 of exp(-sum c_i L_i) / the same with
// bit n = 1), by enumerating all 2^N words.
std::vector<double> exactAposteriori(const LdpcTestCode& code, const std::vector<double>& llr) {
    std::vector<double> zero(static_cast<size_t>(code.N), 0.0), one(static_cast<size_t>(code.N), 0.0);
    for (unsigned w = 0; w < (1u << code.N); ++w) {
        std::vector<int> bits(static_cast<size_t>(code.N));
        double metric = 0.0;
        for (int n = 0; n < code.N; ++n) {
            bits[static_cast<size_t>(n)] = static_cast<int>((w >> n) & 1u);
            metric -= bits[static_cast<size_t>(n)] * llr[static_cast<size_t>(n)];
        }
        bool codeword = true;
        for (int s : code.syndrome(bits)) codeword = codeword && s == 0;
        if (!codeword) continue;
        for (int n = 0; n < code.N; ++n) (bits[static_cast<size_t>(n)] ? one : zero)[static_cast<size_t>(n)] += std::exp(metric);
    }
    std::vector<double> app(static_cast<size_t>(code.N));
    for (int n = 0; n < code.N; ++n) app[static_cast<size_t>(n)] = std::log(zero[static_cast<size_t>(n)] / one[static_cast<size_t>(n)]);
    return app;
}

TEST(DecodeKernel, TreeCodesGiveTheExactAposterioriLlrs) {
    const std::vector<LdpcTestCode> trees = {
        {5, 2, {{0}, {0}, {0, 1}, {1}, {1}}},                   // two checks sharing bit 2
        {7, 3, {{0}, {0}, {0, 1}, {1}, {1, 2}, {2}, {2}}},      // a chain of three checks
        {7, 3, {{0, 1, 2}, {0}, {0}, {1}, {1}, {2}, {2}}},      // three checks on bit 0
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (const LdpcTestCode& code : trees) {
        for (int trial = 0; trial < 5; ++trial) {
            std::vector<double> llr(static_cast<size_t>(code.N));
            for (double& l : llr) l = value(rng);
            const KernelRun r = runKernel(code, llr, 8, false, false);
            const std::vector<double> app = exactAposteriori(code, llr);
            for (int n = 0; n < code.N; ++n) EXPECT_NEAR(r.LQ[static_cast<size_t>(n)], app[static_cast<size_t>(n)], 1e-12);
            EXPECT_EQ(runKernel(code, llr, 20, false, false).LQ, r.LQ) << "converged after crossing the tree";
        }
    }
}

TEST(DecodeKernel, EarlyStopAndParityOutput) {
    const LdpcTestCode code = regularCode(96, 3, 6, 11);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0.0, 0.5);
    std::vector<double> llr(96);
    for (double& l : llr) l = 2.0 * (1.0 + noise(rng)) / 0.25;  // all-zero word, BPSK
    const KernelRun stop = runKernel(code, llr, 50, true, false);
    ASSERT_GT(stop.count, 0.0);
    ASSERT_LT(stop.count, 50.0);
    for (double p : stop.parity) EXPECT_EQ(p, 0.0);
    // Without early stop all iterations run; the parity results describe the last.
    const KernelRun all = runKernel(code, llr, 7, false, true);
    EXPECT_EQ(all.count, 7.0);
    std::vector<int> bits(96);
    for (int n = 0; n < 96; ++n) bits[static_cast<size_t>(n)] = all.LQ[static_cast<size_t>(n)] <= 0.0;
    const std::vector<int> s = code.syndrome(bits);
    for (int m = 0; m < code.M; ++m) EXPECT_EQ(all.parity[static_cast<size_t>(m)], s[static_cast<size_t>(m)]);
    // No test at all: nothing in the parity buffer, count still kept.
    EXPECT_EQ(runKernel(code, llr, 3, false, false).count, 3.0);
}

TEST(DecodeKernel, ZeroIterationsCountZeroAndTestLqAsGiven) {
    KernelRun r = runKernel(singleParityCheck3(), {1.0, -1.0, 2.0}, 0, false, true);
    EXPECT_EQ(r.count, 0.0);
    EXPECT_EQ(r.LQ, std::vector<double>(3, -7.0));  // untouched: the block sets it
    EXPECT_EQ(r.parity[0], 1.0);                     // LQ -7 everywhere decides 1, 1, 1
}

}  // namespace
