// The encoder in the simulator: the nine built-in types carry the bits, a
// non-binary input stops the step with the output unchanged, and encoded
// words sent as BPSK come back through the LDPC decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "EncoderTestCode.h"
#include "SimEncoder.h"
#include "SimDecoder.h"

namespace {

// Each frame of the output is [u; p] with H [u; p] = 0.
void expectCodewords(const EncoderTestCode& code, const std::vector<double>& bits, const std::vector<double>& out,
                     const std::string& name) {
    // The frame count comes from the input, so an output with a missing or extra frame fails the
    // size check before any indexing. ASSERT leaves only this helper; the calling test goes on.
    const size_t frames = bits.size() / static_cast<size_t>(code.K);
    ASSERT_EQ(out.size(), frames * static_cast<size_t>(code.K + code.NK)) << name;
    for (size_t f = 0; f < frames; ++f) {
        std::vector<int> u, p;
        for (int k = 0; k < code.K; ++k) {
            const double b = out[f * static_cast<size_t>(code.K + code.NK) + static_cast<size_t>(k)];
            // The first K values of a frame must be the information bits themselves, compared
            // exactly because 0 and 1 have no rounding.
            ASSERT_EQ(b, bits[f * static_cast<size_t>(code.K) + static_cast<size_t>(k)]) << name;
            u.push_back(static_cast<int>(b));
        }
        for (int i = 0; i < code.NK; ++i) {
            p.push_back(static_cast<int>(out[f * static_cast<size_t>(code.K + code.NK) + static_cast<size_t>(code.K + i)]));
        }
        EXPECT_EQ(code.syndrome(u, p), std::vector<int>(static_cast<size_t>(code.NK), 0)) << name << " frame " << f;
    }
}

// 30 bits at K = 10 fill exactly the three steps. This code has a row order and expects three work
// vectors; the one without a row order in the next test expects two.
TEST(EncoderOutputs, TheNineBuiltInTypesCarryTheBits) {
    const EncoderTestCode code = randomEncoderCode(10, 6, 0, true, 21);
    const std::vector<double> bits = randomBits(30, 5);
    for (int type = 0; type <= 8; ++type) {
        auto model = encoderModel(code, bits, type);
        model->run(3);
        EXPECT_EQ(model->block("enc").output(0).dataType, type);
        EXPECT_EQ(model->block("enc").numDWorks(), 3);
        expectCodewords(code, bits, model->block("c").sinkData().re, "type " + std::to_string(type));
    }
}

TEST(EncoderOutputs, ANonBinaryInputStopsTheStepWithTheOutputUnchanged) {
    const EncoderTestCode code = randomEncoderCode(4, 3, 1, false, 8);
    for (double bad : {0.5, 2.0}) {
        // With K = 4 the bad value is the third bit of the second frame, so the first step
        // succeeds and leaves a valid output to compare with.
        std::vector<double> bits = {1, 0, 1, 1, 0, 1, bad, 0};
        auto model = encoderModel(code, bits, 0);
        ASSERT_TRUE(model->step());
        const std::vector<double> first = model->block("enc").outputValues(0);
        try {
            model->step();
            ADD_FAILURE() << "no error for " << bad;
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "comm:system:inputNotBinaryValue");
        }
        EXPECT_EQ(model->block("enc").outputValues(0), first);
        EXPECT_EQ(model->block("enc").numDWorks(), 2);
    }
}

// With N - K = 1 the strictly triangular B has no ones, so p = u and the words for 1 and 0 are [1
// 1] and [0 0].
TEST(EncoderOutputs, SmallestCode) {
    EncoderTestCode code = randomEncoderCode(1, 1, 1, false, 1);
    code.A = {{1}};
    auto model = encoderModel(code, {1, 0}, 8);
    model->run(2);
    EXPECT_EQ(model->block("c").sinkData().re, (std::vector<double>{1, 1, 0, 0}));
}

TEST(EncoderOutputs, RoundTripThroughTheDecoder) {
    EncoderTestCode code = randomEncoderCode(48, 24, 0, true, 33, 0.08);
    // At density 0.08 a column of 24 rows stays empty with probability 0.92^24, about 0.14, and
    // the decoder could not correct such a bit. Column 30, for example, gets row 6.
    for (size_t k = 0; k < 48; ++k) code.A[k % 24][k] = 1;  // every bit in some check
    const LdpcTestCode h = code.parityCheck();
    const int frames = 20;
    const std::vector<double> bits = randomBits(static_cast<size_t>(frames * code.K), 12);
    auto model = encoderModel(code, bits, 0);
    model->run(frames);
    const std::vector<double> words = model->block("c").sinkData().re;
    expectCodewords(code, bits, words, "round trip");

    for (double sigma : {0.0, 0.45}) {
        std::mt19937 rng(77);
        std::normal_distribution<double> noise(0.0, 1.0);
        std::vector<double> llrs;
        for (double c : words) {
            const double y = 1.0 - 2.0 * c + sigma * noise(rng);
            // The channel LLR is 2y / sigma^2, which would divide by zero without noise, so that
            // pass uses 4y, giving +4 for a 0 and -4 for a 1.
            llrs.push_back(sigma > 0 ? 2.0 * y / (sigma * sigma) : 4.0 * y);
        }
        int flipped = 0;
        // A bit counts as flipped when its LLR sign disagrees with the word sent. Of the 20 * 72 =
        // 1440 bits about 19 are expected to flip at sigma 0.45, well above the limit of 5.
        for (size_t i = 0; i < words.size(); ++i) flipped += (llrs[i] <= 0.0) != (words[i] == 1.0);
        if (sigma > 0) {
            EXPECT_GT(flipped, 5) << "the channel must flip some bits";
        }
        DecoderDialog d;
        d.maxIterations = 30;
        d.earlyStop = 1;
        d.parityOutput = 1;
        d.outputLength = 1;
        const DecoderRun r = runDecoder(d, h, llrs);
        ASSERT_EQ(r.errorId, "");
        std::vector<double> sent;
        for (size_t i = 0; i < bits.size(); ++i) sent.push_back(bits[i]);
        EXPECT_EQ(r.outputs[0], sent) << "sigma " << sigma;
        // One zero per check and frame: the decoder ended on words that satisfy H.
        EXPECT_EQ(r.outputs[1], std::vector<double>(static_cast<size_t>(frames * h.M), 0.0)) << "sigma " << sigma;
    }
}

}  // namespace
