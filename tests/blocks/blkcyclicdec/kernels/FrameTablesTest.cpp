// Long frames of small fields decode through multiplication tables built per
// frame (syndromes by Horner's rule, the Chien search by stepping registers);
// a frame of one codeword is too short to repay them and takes the
// exponent-based route. Both must leave the same messages, counts and work
// arrays: the codewords of a long frame are decoded again one frame each and
// compared.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/EngineHarness.h"

namespace {

// Received words: codewords with 0 .. t + 2 symbol errors (beyond capability
// too), every third word plain random symbols; a few erasures throughout.
void compareRoutes(const CodeSpec& code, unsigned seed) {
    const RefField field(code.m, code.p);
    const CodeEncoder encoder(field, code.t, code.b, code.bch);
    constexpr int kWords = 24;
    EngineHarness frame(code, kWords);
    std::mt19937 rng(seed);
    const int q = 1 << code.m;
    const int symbolLimit = code.bch ? 2 : q;
    std::vector<int32_t> received;
    std::vector<uint8_t> flags;
    for (int w = 0; w < kWords; ++w) {
        std::vector<int> word(static_cast<std::size_t>(code.N));
        if (w % 3 == 2) {
            for (int& v : word) v = static_cast<int>(rng() % static_cast<unsigned>(symbolLimit));
        } else {
            std::vector<int> message(static_cast<std::size_t>(code.K));
            for (int& v : message) v = static_cast<int>(rng() % static_cast<unsigned>(symbolLimit));
            word = encoder.encode(message);
            const int errors = static_cast<int>(rng() % static_cast<unsigned>(code.t + 3));
            for (int e = 0; e < errors; ++e) {
                int& v = word[rng() % static_cast<unsigned>(code.N)];
                v ^= 1 + static_cast<int>(rng() % static_cast<unsigned>(symbolLimit - 1));
            }
        }
        for (int i = 0; i < code.N; ++i) {
            const bool sent = i < code.K || code.puncture.empty() || code.puncture[static_cast<std::size_t>(i - code.K)] != 0;
            if (sent) received.push_back(word[static_cast<std::size_t>(i)]);
        }
    }
    for (std::size_t i = 0; i < received.size(); ++i) flags.push_back(rng() % 24 == 0 ? 1 : 0);
    frame.run(received, flags);
    // One codeword at a time through the same arrays, as the frame leaves them from word to word.
    EngineHarness alone(code, 1);
    for (int w = 0; w < kWords; ++w) {
        SCOPED_TRACE(::testing::Message() << "codeword " << w);
        const auto from = static_cast<std::ptrdiff_t>(w) * code.received();
        const auto to = from + code.received();
        alone.run({received.begin() + from, received.begin() + to}, {flags.begin() + from, flags.begin() + to});
        EXPECT_EQ(frame.message(w), alone.message(0));
        EXPECT_EQ(frame.count(w), alone.count(0));
        if (w == kWords - 1) {
            // The scratch arrays hold the last codeword's work (from "Syndrome" to "tmpQuotient").
            const auto a = frame.intArrays(), b = alone.intArrays();
            for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(a[i], b[i]) << "array " << i;
            EXPECT_EQ(frame.erasPuncVec.values(), alone.erasPuncVec.values());
        }
    }
    EXPECT_TRUE(frame.guardsIntact());
}

TEST(FrameTables, SameResultsAsTheExponentRoute) {
    compareRoutes({255, 223, 8, 16, 112, 0, 0x187}, 1);           // RS(255,223), b = 112
    compareRoutes({204, 188, 8, 8, 0, 51, 285}, 2);               // shortened RS(204,188)
    compareRoutes({255, 191, 8, 8, 1, 0, 285, true}, 3);          // BCH(255,191)
    compareRoutes({15, 11, 4, 2, 1, 0, 19, false, {1, 1, 0, 1}}, 4);  // punctured RS(15,11)
    compareRoutes({31, 21, 5, 5, 3, 0, 37}, 5);                   // RS(31,21), b = 3
}

}  // namespace
