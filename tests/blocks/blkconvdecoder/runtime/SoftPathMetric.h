// What a maximum-likelihood check of soft decisions needs: the codes tried,
// noisy quantised frames of terminated messages, and the metric of a path
// (the decoder's own rule: a value v costs v for a 0 bit and 2^b - 1 - v for
// a 1 bit) found by encoding its message again.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "RuntimeHarness.h"

namespace vrt {

struct CodeUnderTest {
    const char* name;
    int constraintLength;
    std::vector<unsigned> generators;  // octal
    const char* generatorLiteral;
    int largestSoftBits;  // the widest soft decision the integer decoder accepts
};

inline std::vector<CodeUnderTest> codesUnderTest() {
    return {{"K=7 [171 133]", 7, {0171, 0133}, "[171 133]", 14},
            {"K=9 [753 561]", 9, {0753, 0561}, "[753 561]", 14},
            {"K=7 [133 165 171]", 7, {0133, 0165, 0171}, "[133 165 171]", 13},
            {"K=9 [557 663 711]", 9, {0557, 0663, 0711}, "[557 663 711]", 13}};
}

inline std::int64_t softPathMetric(const CodeUnderTest& code, const Bits& message, const std::vector<double>& rx,
                                   int bits) {
    ShiftRegisterEncoder enc(code.constraintLength, code.generators);
    const Bits coded = enc.encode(message);
    const std::int64_t top = (std::int64_t{1} << bits) - 1;
    std::int64_t metric = 0;
    for (std::size_t i = 0; i < coded.size(); ++i) {
        const auto v = static_cast<std::int64_t>(rx[i]);
        metric += coded[i] != 0 ? top - v : v;
    }
    return metric;
}

// Terminated frames (message then K - 1 zeros) over AWGN at Eb/N0 in dB,
// quantised to b-bit soft decisions.
struct NoisyFrames {
    std::vector<Bits> messages;  // with their tails
    std::vector<std::vector<double>> received;
    std::vector<double> stream;  // every frame, one after the other
};

inline NoisyFrames noisyTerminatedFrames(const CodeUnderTest& code, int messageBits, int frames, double ebN0dB,
                                         int bits, unsigned seed) {
    ShiftRegisterEncoder enc(code.constraintLength, code.generators);
    const double rate = 1.0 / static_cast<double>(code.generators.size());
    std::normal_distribution<double> noise(0.0, std::sqrt(1.0 / (2.0 * rate * std::pow(10.0, ebN0dB / 10.0))));
    std::mt19937 rng(seed);
    NoisyFrames f;
    for (int i = 0; i < frames; ++i) {
        Bits m = randomBits(rng, static_cast<std::size_t>(messageBits));
        m.insert(m.end(), static_cast<std::size_t>(code.constraintLength - 1), 0);
        std::vector<double> y = antipodal(enc.encode(m));
        for (double& v : y) v += noise(rng);
        const std::vector<double> q = softDecisions(y, bits);
        f.messages.push_back(m);
        f.received.push_back(q);
        f.stream.insert(f.stream.end(), q.begin(), q.end());
    }
    return f;
}

// The plug-in in terminated mode with the traceback spanning the frame, soft
// decisions of b bits: the decoded messages, one per frame.
inline std::vector<Bits> decodeTerminated(const CodeUnderTest& code, const NoisyFrames& f, int bits) {
    const int steps = static_cast<int>(f.messages.front().size());
    const int n = static_cast<int>(code.generators.size());
    DecoderSetup setup(trellisFromHost(std::to_string(code.constraintLength), code.generatorLiteral), steps);
    setup.set(1, n).set(5, 3).set(6, bits).set(8, 3);
    const int frames = static_cast<int>(f.messages.size());
    const std::vector<double> out = runDecoder(setup, {{f.stream, n * steps, 0, {}}}, frames);
    std::vector<Bits> decoded(static_cast<std::size_t>(frames), Bits(static_cast<std::size_t>(steps)));
    for (std::size_t i = 0; i < out.size() && i < static_cast<std::size_t>(frames * steps); ++i) {
        decoded[i / static_cast<std::size_t>(steps)][i % static_cast<std::size_t>(steps)] = out[i] != 0.0;
    }
    return decoded;
}

}  // namespace vrt
