// On long terminated frames, IT++'s decoder (an independent maximum-
// likelihood decoder working on the same integer metrics as correlations)
// finds no path better than the plug-in's, at any soft width the integer
// decoder accepts. Before the ceiling followed the trellis, K = 9 [753 561]
// with 14 soft bits at 0 dB gave path metrics worse than the best path.
#include <gtest/gtest.h>

#include <itpp/itcomm.h>

#include "SoftPathMetric.h"

namespace vrt {
namespace {

TEST(DecoderMaximumLikelihoodItpp, NoBetterPathOnLongFrames) {
    constexpr int kMessageBits = 300;
    for (const CodeUnderTest& code : codesUnderTest()) {
        itpp::Convolutional_Code itppCode;
        itpp::ivec generators(static_cast<int>(code.generators.size()));
        for (std::size_t i = 0; i < code.generators.size(); ++i) {
            generators(static_cast<int>(i)) = static_cast<int>(code.generators[i]);
        }
        itppCode.set_generator_polynomials(generators, code.constraintLength);
        for (int bits : {1, 3, 8, 11, 12, code.largestSoftBits - 1, code.largestSoftBits}) {
            SCOPED_TRACE(::testing::Message() << code.name << ", " << bits << " soft bits");
            const NoisyFrames f = noisyTerminatedFrames(code, kMessageBits, 4, 0.0, bits,
                                                        static_cast<unsigned>(31 * bits + code.constraintLength));
            const std::vector<Bits> decoded = decodeTerminated(code, f, bits);
            const double top = static_cast<double>((std::int64_t{1} << bits) - 1);
            for (std::size_t i = 0; i < decoded.size(); ++i) {
                const std::vector<double>& rx = f.received[i];
                // A value v as the correlation top - 2v: positive for a 0 bit.
                itpp::vec soft(static_cast<int>(rx.size()));
                for (std::size_t j = 0; j < rx.size(); ++j) soft(static_cast<int>(j)) = top - 2.0 * rx[j];
                itpp::bvec theirs;
                itppCode.decode_tail(soft, theirs);
                Bits their(decoded[i].size(), 0);
                for (int j = 0; j < theirs.size(); ++j) {
                    their[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(static_cast<int>(theirs(j)));
                }
                EXPECT_LE(softPathMetric(code, decoded[i], rx, bits), softPathMetric(code, their, rx, bits))
                    << "frame " << i;
            }
        }
    }
}

}  // namespace
}  // namespace vrt
