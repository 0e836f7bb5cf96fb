// The decoder against brute force over every codeword of small BCH and
// Reed-Solomon codes (full, shortened, punctured), on random received words
// with errors and erasures inside and beyond the bound 2 errors + erasures
// <= 2t (punctured symbols count as erasures).
//
// With e erased and punctured symbols, a codeword c lies within the decoding
// radius of a received word r when 2 d(c, r) + e <= 2t, d counting the
// unerased received places where they differ. At most one codeword does (the
// code's minimum distance is at least 2t + 1). The decoder must find it,
// with count d, whenever it exists (the word then is a codeword of the code:
// binary for BCH, shortening zeros in place), and report a decoding failure
// (-1, the received message passed through) whenever it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/EngineHarness.h"

namespace {

struct BoundedCase {
    const char* name;
    CodeSpec code;
    int trials;
};

// Every codeword of the code in the received layout: the K message symbols,
// then the transmitted parity symbols.
std::vector<std::vector<int>> allReceivedCodewords(const CodeSpec& c, const CodeEncoder& encoder) {
    const int alphabet = c.bch ? 2 : 1 << c.m;
    std::vector<std::vector<int>> words;
    std::vector<int> message(static_cast<std::size_t>(c.K), 0);
    for (;;) {
        const std::vector<int> full = encoder.encode(message);
        std::vector<int> sent(full.begin(), full.begin() + c.K);
        for (int j = 0; j < c.N - c.K; ++j) {
            if (c.puncture.empty() || c.puncture[static_cast<std::size_t>(j)] != 0) {
                sent.push_back(full[static_cast<std::size_t>(c.K + j)]);
            }
        }
        words.push_back(sent);
        int i = c.K - 1;  // next message, as a counter in base `alphabet`
        while (i >= 0 && ++message[static_cast<std::size_t>(i)] == alphabet) message[static_cast<std::size_t>(i--)] = 0;
        if (i < 0) return words;
    }
}

struct BoundedOutcome {
    int within = 0, beyondDecoded = 0, beyondFailed = 0;
};

void runBoundedCase(const BoundedCase& bc, BoundedOutcome& outcome) {
    SCOPED_TRACE(bc.name);
    const CodeSpec& c = bc.code;
    const RefField field(c.m, c.p);
    const CodeEncoder encoder(field, c.t, c.b, c.bch);
    ASSERT_EQ(encoder.parityLength(), c.N - c.K);
    const std::vector<std::vector<int>> codewords = allReceivedCodewords(c, encoder);
    const int alphabet = c.bch ? 2 : 1 << c.m;
    const int received = c.received();
    const int twoT = 2 * c.t;
    EngineHarness h(c, 1);
    std::mt19937 rng(static_cast<unsigned>(c.N * 97 + c.K * 7 + c.S + (c.bch ? 1 : 0)));
    const auto draw = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    for (int trial = 0; trial < bc.trials; ++trial) {
        const std::vector<int>& sent = codewords[static_cast<std::size_t>(draw(static_cast<int>(codewords.size())))];
        const int erasures = draw(twoT - c.punctures() + 1);
        const int errors = draw(c.t + 3);  // up to two beyond the capability
        std::vector<int> positions(static_cast<std::size_t>(received));
        for (int i = 0; i < received; ++i) positions[static_cast<std::size_t>(i)] = i;
        std::shuffle(positions.begin(), positions.end(), rng);
        std::vector<int32_t> word(sent.begin(), sent.end());
        std::vector<uint8_t> flags(static_cast<std::size_t>(received), 0);
        int at = 0;
        for (; at < errors && at < received; ++at) {
            word[static_cast<std::size_t>(positions[static_cast<std::size_t>(at)])] ^= 1 + draw(alphabet - 1);
        }
        for (int k = 0; k < erasures && at < received; ++k, ++at) {
            const auto p = static_cast<std::size_t>(positions[static_cast<std::size_t>(at)]);
            flags[p] = 1;
            word[p] = draw(alphabet);  // an erased symbol may or may not be received right
        }
        const int e = c.punctures() + static_cast<int>(std::count(flags.begin(), flags.end(), uint8_t{1}));

        // Brute force: the codeword nearest on the unerased places.
        int best = -1, bestDistance = received + 1;
        for (std::size_t k = 0; k < codewords.size(); ++k) {
            int d = 0;
            for (int i = 0; i < received; ++i) {
                const auto u = static_cast<std::size_t>(i);
                d += flags[u] == 0 && codewords[k][u] != word[u];
            }
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<int>(k);
            }
        }
        const bool decodable = 2 * bestDistance + e <= twoT;

        h.run(word, flags);
        const std::string trace = "trial " + std::to_string(trial) + ": " + std::to_string(errors) + " errors, " +
                                  std::to_string(e) + " erased and punctured";
        ASSERT_TRUE(h.guardsIntact()) << trace;
        if (decodable) {
            const std::vector<int>& nearest = codewords[static_cast<std::size_t>(best)];
            ASSERT_EQ(h.count(0), bestDistance) << trace;
            ASSERT_EQ(h.message(0), std::vector<int32_t>(nearest.begin(), nearest.begin() + c.K)) << trace;
            ASSERT_EQ(h.outCorrCode.values(), std::vector<int32_t>(nearest.begin(), nearest.end())) << trace;
            if (2 * errors + e <= twoT) {
                ++outcome.within;
                ASSERT_EQ(nearest, sent) << trace;  // within the bound: the codeword sent
            } else {
                ++outcome.beyondDecoded;
            }
        } else {
            ASSERT_EQ(h.count(0), -1) << trace;
            ASSERT_EQ(h.message(0), std::vector<int32_t>(word.begin(), word.begin() + c.K)) << trace;
            ++outcome.beyondFailed;
        }
        for (int s = 0; s < c.S; ++s) ASSERT_EQ(h.cCode[static_cast<std::size_t>(s)], 0) << trace;
    }
}

// GF(8) with p = 11 and GF(16) with p = 19, first root alpha^b.
TEST(BoundedDistance, BchCodesAgainstEveryCodeword) {
    const BoundedCase cases[] = {
        {"BCH(15,5) t=3", {15, 5, 4, 3, 1, 0, 19, true}, 4000},
        {"BCH(15,7) t=2", {15, 7, 4, 2, 1, 0, 19, true}, 4000},
        {"BCH(15,11) t=1", {15, 11, 4, 1, 1, 0, 19, true}, 1500},
        {"BCH(7,4) t=1", {7, 4, 3, 1, 1, 0, 11, true}, 1500},
        {"BCH(11,3) t=2 shortened by 4", {11, 3, 4, 2, 1, 4, 19, true}, 4000},
        {"BCH(12,2) t=3 shortened by 3", {12, 2, 4, 3, 1, 3, 19, true}, 3000},
        {"BCH(15,7) t=2 punctured", {15, 7, 4, 2, 1, 0, 19, true, {1, 1, 1, 0, 1, 1, 1, 1}}, 3000},
        {"BCH(15,6) t=2 b=0", {15, 6, 4, 2, 0, 0, 19, true}, 3000},
        {"BCH(13,3) t=3 shortened by 2 and punctured", {13, 3, 4, 3, 1, 2, 19, true, {1, 0, 1, 1, 1, 1, 1, 1, 0, 1}},
         3000},
    };
    BoundedOutcome all;
    for (const BoundedCase& bc : cases) runBoundedCase(bc, all);
    EXPECT_GT(all.within, 5000);
    EXPECT_GT(all.beyondDecoded, 100);
    EXPECT_GT(all.beyondFailed, 1000);
}

TEST(BoundedDistance, ReedSolomonCodesAgainstEveryCodeword) {
    const BoundedCase cases[] = {
        {"RS(7,3) t=2", {7, 3, 3, 2, 1, 0, 11}, 3000},
        {"RS(7,3) t=2 b=0", {7, 3, 3, 2, 0, 0, 11}, 2000},
        {"RS(6,2) t=2 shortened by 1", {6, 2, 3, 2, 1, 1, 11}, 3000},
        {"RS(5,1) t=2 shortened by 2, b=3", {5, 1, 3, 2, 3, 2, 11}, 2000},
        {"RS(7,3) t=2 punctured", {7, 3, 3, 2, 1, 0, 11, false, {1, 0, 1, 1}}, 2000},
        {"RS(15,13) t=1 shortened to (5,3)", {5, 3, 4, 1, 1, 10, 19}, 2000},
    };
    BoundedOutcome all;
    for (const BoundedCase& bc : cases) runBoundedCase(bc, all);
    EXPECT_GT(all.within, 3000);
    EXPECT_GT(all.beyondDecoded, 100);
    EXPECT_GT(all.beyondFailed, 1000);
}

}  // namespace
