// The hand-worked decoding cases of RS(15,11) over GF(16) (p = 19, b = 1,
// t = 2), on codewords from the test's generator-polynomial encoder.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/EngineHarness.h"

namespace {

const RefField kGf16(4, 19);

struct WorkedCase {
    const char* name;
    CodeSpec code;
    std::vector<int> message;
    std::vector<std::pair<int, int>> errors;  // (received position, value added)
    std::vector<int> erased;                  // received positions
    int expectedCount;
};

std::vector<int> transmitted(const CodeSpec& code, const std::vector<int>& message) {
    const CodeEncoder encoder(kGf16, code.t, code.b, code.bch);
    const auto full = encoder.encode(message);
    if (code.puncture.empty()) return full;
    std::vector<int> sent(full.begin(), full.begin() + code.K);
    for (int j = 0; j < code.N - code.K; ++j) {
        if (code.puncture[static_cast<std::size_t>(j)] != 0) sent.push_back(full[static_cast<std::size_t>(code.K + j)]);
    }
    return sent;
}

const CodeSpec kRs15{15, 11, 4, 2, 1, 0, 19};
const CodeSpec kRs15Punctured{15, 11, 4, 2, 1, 0, 19, false, {1, 1, 0, 1}};
const CodeSpec kRs11Shortened{11, 7, 4, 2, 1, 4, 19};
const CodeSpec kBch15x5{15, 5, 4, 3, 1, 0, 19, true};
const CodeSpec kBch15x7{15, 7, 4, 2, 1, 0, 19, true};
const std::vector<int> kMsg11 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<int> kMsgZeros = {0, 5, 0, 0, 9, 0, 3, 0, 0, 1, 0};
const std::vector<int> kMsg7 = {15, 0, 7, 3, 12, 1, 9};

TEST(WorkedCases, Rs15x11) {
    const std::vector<WorkedCase> cases = {
        {"one error", kRs15, kMsg11, {{3, 7}}, {}, 1},
        {"two errors", kRs15, kMsg11, {{0, 1}, {14, 9}}, {}, 2},
        {"two erasures and one error", kRs15, kMsg11, {{5, 3}}, {1, 12}, 1},
        {"four erasures", kRs15, kMsg11, {}, {0, 4, 8, 13}, 0},
        {"three erasures and one error", kRs15, kMsg11, {{6, 2}}, {0, 1, 2}, -1},
        {"erased symbol received nonzero", kRs15, kMsg11, {{4, 6}}, {4}, 0},
        {"codeword with erased zeros", kRs15, kMsgZeros, {}, {0, 2, 3}, 0},
        {"punctured, one error", kRs15Punctured, kMsg11, {{9, 5}}, {}, 1},
        {"punctured, two erasures and one error", kRs15Punctured, kMsg11, {{2, 4}}, {7, 13}, -1},
        {"shortened, one error", kRs11Shortened, kMsg7, {{6, 11}}, {}, 1},
        {"shortened, two errors", kRs11Shortened, kMsg7, {{0, 1}, {10, 15}}, {}, 2},
        // Beyond the bound, with no codeword of the binary code within the
        // radius (brute force: the nearest one differs at 1 resp. 2 unerased
        // places): the GF(16) word found is not binary, a decoding failure.
        {"BCH(15,5): six erasures and one error", kBch15x5, {1, 0, 1, 1, 0}, {{3, 1}}, {0, 2, 6, 9, 11, 14}, -1},
        {"BCH(15,7): two erasures and two errors", kBch15x7, {1, 0, 1, 1, 0, 0, 1}, {{0, 1}, {5, 1}}, {7, 12}, -1},
        // Within it, the same codes correct as usual.
        {"BCH(15,5): four erasures and one error", kBch15x5, {1, 0, 1, 1, 0}, {{3, 1}}, {0, 2, 6, 9}, 1},
        {"BCH(15,7): two erasures and one error", kBch15x7, {1, 0, 1, 1, 0, 0, 1}, {{5, 1}}, {7, 12}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sent = transmitted(c.code, c.message);
        std::vector<int32_t> received(sent.begin(), sent.end());
        std::vector<uint8_t> flags(received.size(), 0);
        for (auto [pos, value] : c.errors) received[static_cast<std::size_t>(pos)] ^= value;
        for (int pos : c.erased) flags[static_cast<std::size_t>(pos)] = 1;

        EngineHarness h(c.code, 1);
        h.run(received, flags);
        EXPECT_EQ(h.count(0), c.expectedCount);
        const std::vector<int32_t> expectedMessage =
            c.expectedCount == -1 ? std::vector<int32_t>(received.begin(), received.begin() + c.code.K)
                                  : std::vector<int32_t>(c.message.begin(), c.message.end());
        EXPECT_EQ(h.message(0), expectedMessage);
        if (c.expectedCount >= 0) {
            EXPECT_EQ(h.outCorrCode.values(), std::vector<int32_t>(sent.begin(), sent.end()));
        }
        for (int s = 0; s < c.code.S; ++s) EXPECT_EQ(h.cCode[static_cast<std::size_t>(s)], 0);
        EXPECT_TRUE(h.guardsIntact());
    }
}

TEST(WorkedCases, TwoTMinusOneErasuresLeaveTheTopCoefficientUnformed) {
    // One punctured and two erased symbols with an error elsewhere: the single
    // iteration raises L to 2t but Psi's z^2t coefficient stays 0.
    const auto sent = transmitted(kRs15Punctured, kMsg11);
    std::vector<int32_t> received(sent.begin(), sent.end());
    received[2] ^= 4;
    std::vector<uint8_t> flags(received.size(), 0);
    flags[7] = flags[13] = 1;
    EngineHarness h(kRs15Punctured, 1);
    h.run(received, flags);
    EXPECT_EQ(h.count(0), -1);
    EXPECT_EQ(h.psiZ[4], 0);
}

// The parity part of a word whose syndromes are `target` (all else zero),
// found by trying every pattern.
std::vector<int32_t> wordWithSyndromes(const std::vector<int>& target, int b) {
    for (int v = 0; v < (1 << 16); ++v) {
        const int e[4] = {v & 15, (v >> 4) & 15, (v >> 8) & 15, (v >> 12) & 15};  // degrees 3, 2, 1, 0
        bool match = true;
        for (int j = 0; j < 4 && match; ++j) {
            int s = 0;
            for (int k = 0; k < 4; ++k) s ^= kGf16.mul(e[k], kGf16.alpha(static_cast<long long>(b + j) * (3 - k)));
            match = s == target[static_cast<std::size_t>(j)];
        }
        if (match) {
            std::vector<int32_t> word(11, 0);
            word.insert(word.end(), e, e + 4);
            return word;
        }
    }
    return {};
}

TEST(WorkedCases, LocatorWithARepeatedRootFails) {
    // Syndromes 1, 0, X^2, 0 lead to Psi = 1 + X^2 z^2 = (1 + X z)^2.
    const int X = kGf16.alpha(3);
    const auto received = wordWithSyndromes({1, 0, kGf16.mul(X, X), 0}, 1);
    ASSERT_EQ(received.size(), 15u);
    EngineHarness h(kRs15, 1);
    h.run(received);
    EXPECT_EQ(h.count(0), -1);
    EXPECT_EQ(h.psiZ.values(), (std::vector<int32_t>{1, 0, kGf16.mul(X, X), 0, 0}));
    EXPECT_EQ(h.errloc[0], X);
    EXPECT_EQ(h.errloc[1], X);
    EXPECT_EQ(h.message(0), std::vector<int32_t>(received.begin(), received.begin() + 11));
}

TEST(WorkedCases, BchMagnitudeOtherThanZeroOrOneFails) {
    // An error of value 2 is located; a binary code cannot correct it (taking
    // its lowest bit would leave the word as it is and yet count an error):
    // a decoding failure, with "CCode" as assembled.
    CodeSpec asBch = kRs15;
    asBch.bch = true;
    const auto sent = transmitted(kRs15, kMsg11);
    std::vector<int32_t> received(sent.begin(), sent.end());
    received[5] ^= 2;
    EngineHarness h(asBch, 1);
    h.run(received);
    EXPECT_EQ(h.count(0), -1);
    EXPECT_EQ(h.tempVec2t1[0], 2);  // the magnitude found
    EXPECT_EQ(h.message(0), std::vector<int32_t>(received.begin(), received.begin() + 11));
    EXPECT_EQ(h.cCode.values(), received);
}

TEST(WorkedCases, FrameOfSeveralCodewords) {
    // Codewords are independent: a failure leaves its neighbours decoded.
    const auto sent = transmitted(kRs15, kMsg11);
    std::vector<int32_t> frame;
    for (int w = 0; w < 3; ++w) frame.insert(frame.end(), sent.begin(), sent.end());
    frame[1] ^= 3;                                       // word 0: one error
    frame[15 + 0] ^= 1, frame[15 + 4] ^= 2, frame[15 + 9] ^= 7;  // word 1: three errors
    EngineHarness h(kRs15, 3);
    h.run(frame);
    EXPECT_EQ(h.count(0), 1);
    EXPECT_EQ(h.count(2), 0);
    EXPECT_EQ(h.message(0), std::vector<int32_t>(kMsg11.begin(), kMsg11.end()));
    EXPECT_EQ(h.message(2), std::vector<int32_t>(kMsg11.begin(), kMsg11.end()));
    if (h.count(1) == -1) {
        EXPECT_EQ(h.message(1), std::vector<int32_t>(frame.begin() + 15, frame.begin() + 26));
    }
}

}  // namespace
