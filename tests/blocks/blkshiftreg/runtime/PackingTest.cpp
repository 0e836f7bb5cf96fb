// Packed output against a packer written here from the unpacked sequence of
// the same settings: the first bit of a word is its most significant, a
// signed word is its bits read as two's complement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "PnSettings.h"

namespace {

const std::vector<int> kDegree9 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 1};  // x^9 + x^4 + 1

std::vector<double> packWords(const std::vector<int>& bits, int b, bool isSigned) {
    std::vector<double> words;
    for (std::size_t start = 0; start + static_cast<std::size_t>(b) <= bits.size(); start += static_cast<std::size_t>(b)) {
        double value = 0;
        for (int j = 0; j < b; ++j) value = 2 * value + bits[start + static_cast<std::size_t>(j)];
        if (isSigned && bits[start] == 1) value -= std::ldexp(1.0, b);
        words.push_back(value);
    }
    return words;
}

PnSettings degree9() {
    return PnSettings{}.polynomial(kDegree9).initialStates({0, 0, 0, 0, 0, 0, 0, 0, 1}).mask({1, 0, 1, 0, 0, 0, 0, 0, 1});
}

TEST(PnSeqPacking, WordsEqualTheReferencePacker) {
    constexpr int kWords = 40;
    for (int b : {1, 3, 8, 16, 31, 32}) {
        auto unpacked = pnModel(degree9().frames(kWords * b));
        const std::vector<int> bits = asBits(runOutputs(*unpacked, 1));
        for (bool isSigned : {false, true}) {
            for (int popup : {1, 2}) {
                SCOPED_TRACE(std::to_string(b) + " bits, " + (isSigned ? "signed" : "unsigned") +
                             (popup == 1 ? ", double" : ", integer"));
                auto model = pnModel(degree9().packed(b, isSigned, popup).frames(kWords));
                EXPECT_EQ(runOutputs(*model, 1), packWords(bits, b, isSigned));
                const int type = model->block("pn").output(0).dataType;
                if (popup == 1) {
                    EXPECT_EQ(type, 0);
                } else {
                    const int expected = b <= 8 ? 2 : (b <= 16 ? 4 : 6);
                    EXPECT_EQ(type, isSigned ? expected : expected + 1);
                }
            }
        }
    }
}

TEST(PnSeqPacking, ByteWordsSpanTheirRange) {
    // 511 words of 8 bits from a degree-9 m-sequence: every 8-bit pattern.
    for (bool isSigned : {false, true}) {
        auto model = pnModel(degree9().packed(8, isSigned, 2).frames(511));
        const std::vector<double> words = runOutputs(*model, 1);
        EXPECT_EQ(*std::min_element(words.begin(), words.end()), isSigned ? -128 : 0);
        EXPECT_EQ(*std::max_element(words.begin(), words.end()), isSigned ? 127 : 255);
    }
}

TEST(PnSeqPacking, ThirtyTwoBitWords) {
    // A one-cell register that keeps its 1: every word is all ones.
    const PnSettings ones = PnSettings{}.polynomial({1, 1}).initialStates({1}).shift(0);
    auto unsignedDouble = pnModel(PnSettings{ones}.packed(32, false, 1));
    EXPECT_EQ(runOutputs(*unsignedDouble, 2), (std::vector<double>{4294967295.0, 4294967295.0}));
    auto signedInt = pnModel(PnSettings{ones}.packed(32, true, 2));
    EXPECT_EQ(runOutputs(*signedInt, 1), (std::vector<double>{-1}));
    // Signed words whose first bit is 1 are negative.
    auto mixed = pnModel(degree9().packed(32, true, 2).frames(30));
    auto bits = pnModel(degree9().frames(30 * 32));
    const std::vector<int> b = asBits(runOutputs(*bits, 1));
    const std::vector<double> words = runOutputs(*mixed, 1);
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i] < 0, b[32 * i] == 1) << "word " << i;
}

}  // namespace
