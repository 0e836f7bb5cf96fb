// The frame kernel on the recursive systematic code that fngentostates
// builds (generators 7 and 5, feedback 7): against the brute force, and
// against IT++'s Rec_Syst_Conv_Code (log-MAP and max-log-MAP), an
// independent decoder of the same code, where IT++ is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "AppCodes.h"
#include "BruteForce.h"
#include "GeneratedTrellis.h"
#include "KernelRun.h"

#ifdef CORVAN_HAVE_ITPP
#include <itpp/comm/rec_syst_conv_code.h>
#endif

namespace apptest {
namespace {

Code rsc75() {
    return trellisFromHost({"3", "[7 5]", "7"}, 1, 2);
}

TEST(AppPeer, RecursiveSystematicCodeAgainstTheBruteForce) {
    const Code code = rsc75();
    ASSERT_EQ(code.numStates, 4);
    std::mt19937 rng(31);
    for (int algorithm : {1, 3})
        for (int termination : {1, 2})
            for (int symbols : {1, 4, 8}) {
                SCOPED_TRACE(std::to_string(algorithm) + " " + std::to_string(termination) + " " +
                             std::to_string(symbols));
                const auto uIn = randomLlrs(rng, static_cast<std::size_t>(symbols), 3.0);
                const auto cIn = randomLlrs(rng, static_cast<std::size_t>(2 * symbols), 3.0);
                const BruteResult want = bruteForce(code, termination == 2, algorithm == 3, uIn, cIn);
                KernelSetup s;
                s.algorithm = algorithm;
                s.termination = termination;
                const auto dbl = runKernel<double>(code, s, uIn, cIn);
                const auto sgl = runKernel<float>(code, s, std::vector<float>(uIn.begin(), uIn.end()),
                                                  std::vector<float>(cIn.begin(), cIn.end()));
                for (std::size_t p = 0; p < uIn.size(); ++p) {
                    if (!want.uDefined[p]) continue;
                    EXPECT_NEAR(dbl.uOut[p], want.uOut[p], 1e-9);
                    EXPECT_NEAR(sgl.uOut[p], want.uOut[p], 1e-4 * std::max(1.0, std::fabs(want.uOut[p])));
                }
                for (std::size_t p = 0; p < cIn.size(); ++p) {
                    if (!want.cDefined[p]) continue;
                    EXPECT_NEAR(dbl.cOut[p], want.cOut[p], 1e-9);
                    EXPECT_NEAR(sgl.cOut[p], want.cOut[p], 1e-4 * std::max(1.0, std::fabs(want.cOut[p])));
                }
            }
}

#ifdef CORVAN_HAVE_ITPP

// The same code at IT++: its encoder's parity bits follow fngentostates'
// table; its log_decode on the same ratios (IT++ counts log P(0) / P(1):
// the signs flip) gives extrinsic ratios that exclude the systematic channel
// value, which ours include.
TEST(AppPeer, RecursiveSystematicCodeAgainstItpp) {
    const Code code = rsc75();
    itpp::Rec_Syst_Conv_Code rsc;
    rsc.set_generator_polynomials(itpp::ivec("7 5"), 3);
    rsc.set_scaling_factor(1.0);

    std::mt19937 rng(32);
    const int symbols = 40;
    itpp::bvec bits(symbols);
    for (int i = 0; i < symbols; ++i) bits(i) = static_cast<int>(rng() & 1u);
    itpp::bmat parity;
    rsc.encode(bits, parity);
    std::uint32_t state = 0;
    for (int i = 0; i < symbols; ++i) {
        const std::uint32_t u = static_cast<std::uint32_t>(bits(i).value());
        const std::size_t branch = u * 4u + state;
        EXPECT_EQ(code.outputs[branch] >> 1, u) << i;                           // systematic first
        EXPECT_EQ(code.outputs[branch] & 1u, static_cast<std::uint32_t>(parity(i, 0).value())) << i;
        state = code.nextStates[branch];
    }

    // Terminated frames: IT++ ends the frame with its encoder's tail (two
    // steps that bring the register back to 0), as our terminated frames do.
    itpp::bvec tail;
    itpp::bmat tailedParity;
    rsc.encode_tail(bits, tail, tailedParity);
    const int steps = symbols + tail.size();
    const itpp::bvec sent = itpp::concat(bits, tail);
    for (const char* metric : {"LOGMAP", "LOGMAX"}) {
        SCOPED_TRACE(metric);
        std::normal_distribution<double> noise(0.0, 0.9);
        itpp::vec sys(steps), apriori(steps), extrinsic;
        itpp::mat par(steps, 1);
        std::vector<double> uIn(static_cast<std::size_t>(steps)), cIn;
        for (int i = 0; i < steps; ++i) {
            sys(i) = (sent(i) == 1 ? -1.0 : 1.0) + noise(rng);
            par(i, 0) = (tailedParity(i, 0) == 1 ? -1.0 : 1.0) + noise(rng);
            apriori(i) = i < symbols ? 0.5 * noise(rng) : 0.0;
            uIn[static_cast<std::size_t>(i)] = -apriori(i);
            cIn.push_back(-sys(i));
            cIn.push_back(-par(i, 0));
        }
        rsc.log_decode(sys, par, apriori, extrinsic, true, metric);
        KernelSetup s;
        s.algorithm = std::string(metric) == "LOGMAP" ? 1 : 3;
        s.termination = 2;
        const auto got = runKernel<double>(code, s, uIn, cIn);
        for (int i = 0; i < symbols; ++i) {
            EXPECT_NEAR(got.uOut[static_cast<std::size_t>(i)], -(extrinsic(i) + sys(i)), 1e-9) << i;
        }
    }
}

#endif

}  // namespace
}  // namespace apptest
