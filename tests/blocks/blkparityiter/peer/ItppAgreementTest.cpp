// Over AWGN with BPSK: a (3,6)-regular code of length 1000 built by IT++
// (short cycles removed), the all-zero
// codeword (sum-product is symmetric), 200 frames per point, at most 50
// iterations with early stop. On the same frames the decoder fails no more
// frames than IT++'s sum-product decoder plus a small margin, and at 2.0 dB
// it fails at most 1 % of them (its frame-error rate there is of the order
// of 1e-3 for this length; IT++ fails as many).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ItppLdpc.h"
#include "SimDecoder.h"

namespace {

constexpr int kFrames = 200;
constexpr int kMaxIterations = 50;

struct PointResult {
    int ours = 0;
    int itpp = 0;
};

PointResult runPoint(const LdpcTestCode& code, double ebN0dB, unsigned seed) {
    const double rate = static_cast<double>(code.N - code.M) / code.N;
    const double sigma2 = 1.0 / (2.0 * rate * std::pow(10.0, ebN0dB / 10.0));
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, std::sqrt(sigma2));
    std::vector<double> llrs(static_cast<size_t>(kFrames * code.N));
    for (double& l : llrs) l = 2.0 * (1.0 + noise(rng)) / sigma2;

    DecoderDialog d;
    d.maxIterations = kMaxIterations;
    d.earlyStop = 1;
    const DecoderRun ours = runDecoder(d, code, llrs);
    EXPECT_EQ(ours.errorId, "");
    PointResult result;
    ItppLdpc itpp(code, kMaxIterations);
    for (int f = 0; f < kFrames; ++f) {
        bool failed = false;
        for (int n = 0; n < code.N; ++n) failed = failed || ours.outputs[0][static_cast<size_t>(f * code.N + n)] != 0.0;
        result.ours += failed ? 1 : 0;
        itpp::vec frame(code.N);
        for (int n = 0; n < code.N; ++n) frame[n] = llrs[static_cast<size_t>(f * code.N + n)];
        itpp::bvec bits;
        itpp.decode(frame, bits);
        result.itpp += bits == itpp::zeros_b(code.N) ? 0 : 1;
    }
    return result;
}

TEST(ItppAgreement, FrameErrorsAtOnePointFiveAndTwoDecibels) {
    const LdpcTestCode code = itppRegularCode(1000, 3, 6, 2026);
    const PointResult low = runPoint(code, 1.5, 15);
    RecordProperty("frame_errors_1_5dB", std::to_string(low.ours) + " vs IT++ " + std::to_string(low.itpp));
    EXPECT_LE(low.ours, low.itpp + 3) << "IT++ " << low.itpp;
    const PointResult high = runPoint(code, 2.0, 20);
    EXPECT_LE(high.ours, high.itpp + 3) << "IT++ " << high.itpp;
    EXPECT_LE(high.ours, 2);
    std::printf("frame errors of %d: 1.5 dB %d (IT++ %d), 2.0 dB %d (IT++ %d)\n", kFrames, low.ours, low.itpp,
                high.ours, high.itpp);
}

}  // namespace
