// An independent decoder agrees: IT++'s Convolutional_Code decodes terminated
// K = 7 [171 133] frames over AWGN to the same bits, on every frame whose
// maximum-likelihood path is unique. The traceback depth spans the frame, so
// the decision is the full maximum-likelihood one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <itpp/itcomm.h>

#include "DecoderHarness.h"
#include "Trellises.h"

namespace vittest {
namespace {

double distanceOfPath(ShiftRegisterEncoder& enc, const std::vector<uint8_t>& bits, const std::vector<double>& rx)
{
    const std::vector<uint8_t> code = enc.encode(bits);
    double d = 0.0;
    for (size_t i = 0; i < code.size(); ++i) {
        const double s = code[i] != 0 ? -1.0 : 1.0;
        d += (rx[i] - s) * (rx[i] - s);
    }
    return d;
}

TEST(ItppAgreement, TerminatedFramesDecodeToTheSameBits)
{
    constexpr int kMessage = 100;
    constexpr int kFrames = 300;
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const int32_t steps = kMessage + enc.memory();

    itpp::Convolutional_Code itppCode;
    itpp::ivec generators(2);
    generators(0) = 0171;
    generators(1) = 0133;
    itppCode.set_generator_polynomials(generators, 7);

    DecoderConfig cfg;
    cfg.trellis = enc.trellis();
    cfg.decisionType = kVitDecUnquantized;
    cfg.depth = steps;
    cfg.mode = kVitDecTerminated;
    cfg.width = 2 * steps;
    DecoderHarness dec(cfg);

    std::mt19937 rng(99);
    std::normal_distribution<double> noise(0.0, std::sqrt(1.0 / std::pow(10.0, 2.0 / 10.0)));
    int compared = 0;
    int differingFrames = 0;
    int framesWithErrors = 0; // frames where both decoders miss the message: the interesting ones
    for (int f = 0; f < kFrames; ++f) {
        std::vector<uint8_t> message(kMessage);
        itpp::bvec itppMessage(kMessage);
        for (int i = 0; i < kMessage; ++i) {
            message[i] = static_cast<uint8_t>(rng() & 1u);
            itppMessage(i) = message[i];
        }
        std::vector<uint8_t> withTail = message;
        withTail.insert(withTail.end(), enc.memory(), 0);
        const std::vector<uint8_t> code = enc.encode(withTail);

        // The independent encoders agree before anything is decoded.
        itpp::bvec itppCoded;
        itppCode.encode_tail(itppMessage, itppCoded);
        ASSERT_EQ(itppCoded.size(), static_cast<int>(code.size()));
        for (size_t i = 0; i < code.size(); ++i) {
            ASSERT_EQ(static_cast<int>(itppCoded(static_cast<int>(i))), code[i]);
        }

        std::vector<double> rx(code.size());
        itpp::vec itppRx(static_cast<int>(code.size()));
        for (size_t i = 0; i < code.size(); ++i) {
            rx[i] = (code[i] != 0 ? -1.0 : 1.0) + noise(rng);
            itppRx(static_cast<int>(i)) = rx[i];
        }
        const std::vector<double> ours = dec.step(rx);
        itpp::bvec theirs;
        itppCode.decode_tail(itppRx, theirs);
        ASSERT_EQ(theirs.size(), kMessage);

        std::vector<uint8_t> ourBits(withTail.size()), theirBits(withTail.size(), 0);
        for (size_t i = 0; i < ourBits.size(); ++i) ourBits[i] = static_cast<uint8_t>(ours[i]);
        for (int i = 0; i < kMessage; ++i) theirBits[i] = static_cast<uint8_t>(static_cast<int>(theirs(i)));
        if (ourBits == theirBits) {
            ++compared;
            framesWithErrors += ourBits != withTail ? 1 : 0;
            continue;
        }
        // Different decisions are allowed only between paths of equal distance.
        const double a = distanceOfPath(enc, ourBits, rx);
        const double b = distanceOfPath(enc, theirBits, rx);
        ASSERT_NEAR(a, b, 1e-9 * (a + b)) << "frame " << f << " has a unique best path, and the decoders differ";
        ++differingFrames;
    }
    EXPECT_EQ(differingFrames, 0);
    EXPECT_EQ(compared, kFrames);
    EXPECT_GT(framesWithErrors, 10);
}

} // namespace
} // namespace vittest
