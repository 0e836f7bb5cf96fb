// An independent decoder agrees: terminated K = 7 [171 133] frames over AWGN,
// decoded by the plug-in with the traceback spanning the frame (a full
// maximum-likelihood decision), give the bits of IT++'s Convolutional_Code on
// every frame whose best path is unique. Where the two differ, the paths must
// be at equal distance from the received values.
#include <gtest/gtest.h>

#include <cmath>

#include <itpp/itcomm.h>

#include "RuntimeHarness.h"

namespace vrt {
namespace {

double squaredDistance(const Bits& message, const std::vector<double>& rx) {
    ShiftRegisterEncoder enc(7, {0171, 0133});
    const std::vector<double> x = antipodal(enc.encode(message));
    double d = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) d += (rx[i] - x[i]) * (rx[i] - x[i]);
    return d;
}

TEST(PluginItppAgreement, TerminatedFramesDecodeToTheSameBits) {
    constexpr int kMessage = 120;
    constexpr int kSteps = kMessage + 6;
    constexpr int kFrames = 200;
    itpp::Convolutional_Code itppCode;
    itpp::ivec generators(2);
    generators(0) = 0171;
    generators(1) = 0133;
    itppCode.set_generator_polynomials(generators, 7);

    ShiftRegisterEncoder enc(7, {0171, 0133});
    std::mt19937 rng(51);
    std::normal_distribution<double> noise(0.0, std::sqrt(1.0 / std::pow(10.0, 1.5 / 10.0)));
    std::vector<Bits> messages;
    std::vector<std::vector<double>> frames;
    std::vector<double> stream;
    for (int f = 0; f < kFrames; ++f) {
        Bits m = randomBits(rng, kMessage);
        m.insert(m.end(), 6, 0);
        std::vector<double> rx = antipodal(enc.encode(m));
        for (double& y : rx) y += noise(rng);
        stream.insert(stream.end(), rx.begin(), rx.end());
        messages.push_back(m);
        frames.push_back(rx);
    }
    DecoderSetup setup(trellisFromHost("7", "[171 133]"), kSteps);
    setup.set(5, 1).set(8, 3);
    const std::vector<double> out = runDecoder(setup, {{stream, 2 * kSteps, 0, {}}}, kFrames);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kFrames) * kSteps);

    int same = 0;
    int sameWithErrors = 0;
    for (int f = 0; f < kFrames; ++f) {
        itpp::vec rx(2 * kSteps);
        for (int i = 0; i < 2 * kSteps; ++i) rx(i) = frames[static_cast<std::size_t>(f)][static_cast<std::size_t>(i)];
        itpp::bvec theirs;
        itppCode.decode_tail(rx, theirs);
        ASSERT_EQ(theirs.size(), kMessage);
        Bits ours(kSteps), their(kSteps, 0);
        for (int i = 0; i < kSteps; ++i) ours[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(f * kSteps + i)] != 0.0;
        for (int i = 0; i < kMessage; ++i) their[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<int>(theirs(i)));
        if (ours == their) {
            ++same;
            sameWithErrors += ours != messages[static_cast<std::size_t>(f)] ? 1 : 0;
            continue;
        }
        const double a = squaredDistance(ours, frames[static_cast<std::size_t>(f)]);
        const double b = squaredDistance(their, frames[static_cast<std::size_t>(f)]);
        EXPECT_NEAR(a, b, 1e-9 * (a + b)) << "frame " << f << ": a unique best path, decoded differently";
    }
    EXPECT_EQ(same, kFrames);
    // The agreement matters on frames the channel spoiled.
    EXPECT_GT(sameWithErrors, 10);
}

}  // namespace
}  // namespace vrt
