// Every soft width the integer decoder accepts decodes the maximum-likelihood
// path: on short terminated frames over a noisy channel, the metric of the
// decoded path equals that of the best path found by trying every message.
// Wide soft decisions used to exceed the metric ceiling of 32767 and lose
// the best path.
#include <gtest/gtest.h>

#include <limits>

#include "SoftPathMetric.h"

namespace vrt {
namespace {

// Every terminated codeword of the code: each message of messageBits bits
// followed by K - 1 zeros.
std::vector<Bits> everyCodeword(const CodeUnderTest& code, int messageBits) {
    ShiftRegisterEncoder enc(code.constraintLength, code.generators);
    std::vector<Bits> codewords;
    Bits m(static_cast<std::size_t>(messageBits + code.constraintLength - 1), 0);
    for (std::uint32_t word = 0; word < (1u << messageBits); ++word) {
        for (int i = 0; i < messageBits; ++i) m[static_cast<std::size_t>(i)] = (word >> i) & 1u;
        codewords.push_back(enc.encode(m));
    }
    return codewords;
}

std::int64_t bestMetricByExhaustion(const std::vector<Bits>& codewords, const std::vector<double>& rx, int bits) {
    const std::int64_t top = (std::int64_t{1} << bits) - 1;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const Bits& c : codewords) {
        std::int64_t metric = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const auto v = static_cast<std::int64_t>(rx[i]);
            metric += c[i] != 0 ? top - v : v;
        }
        best = std::min(best, metric);
    }
    return best;
}

TEST(DecoderMaximumLikelihood, EveryAcceptedSoftWidthFindsTheBestPathOfShortFrames) {
    constexpr int kMessageBits = 10;
    for (const CodeUnderTest& code : codesUnderTest()) {
        const std::vector<Bits> codewords = everyCodeword(code, kMessageBits);
        for (int bits = 1; bits <= code.largestSoftBits; ++bits) {
            SCOPED_TRACE(::testing::Message() << code.name << ", " << bits << " soft bits");
            // More frames where the path metrics outgrow 32767.
            const int frames = bits >= 11 ? 12 : 3;
            const NoisyFrames f = noisyTerminatedFrames(code, kMessageBits, frames, 0.0, bits,
                                                        static_cast<unsigned>(97 * bits + code.constraintLength));
            const std::vector<Bits> decoded = decodeTerminated(code, f, bits);
            for (std::size_t i = 0; i < decoded.size(); ++i) {
                const std::int64_t best = bestMetricByExhaustion(codewords, f.received[i], bits);
                EXPECT_EQ(softPathMetric(code, decoded[i], f.received[i], bits), best) << "frame " << i;
            }
        }
    }
}

}  // namespace
}  // namespace vrt
