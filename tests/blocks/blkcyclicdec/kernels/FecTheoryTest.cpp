// RS(7,3) over GF(8) (p = 11, b = 1) on libfec's codewords: every pattern
// within the capability 2 errors + erasures <= 4 is corrected exactly, with
// count = errors. Also checks the tests' own encoder against libfec's.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/EngineHarness.h"
#include "../support/FecCode.h"

namespace {

// Encodes one random message per code with both encoders and compares whole codewords, so the
// order of message and parity symbols must agree as well as the parity values.
TEST(FecTheory, TestEncoderMatchesLibfec) {
    struct Code {
        int N, K, m, p, b;
    };
    // Two of the codes differ only in b, and (11,7) is shorter than the 2^4 - 1 = 15 symbols of
    // its field.
    for (const Code c : {Code{7, 3, 3, 11, 1}, Code{15, 11, 4, 19, 1}, Code{15, 11, 4, 19, 0}, Code{11, 7, 4, 19, 3},
                         Code{255, 223, 8, 0x187, 112}}) {
        const RefField field(c.m, c.p);
        const CodeEncoder ours(field, (c.N - c.K) / 2, c.b, false);
        const FecCode fec(c.N, c.K, c.m, c.p, c.b);
        ASSERT_TRUE(fec.valid());
        std::mt19937 rng(7);
        std::vector<int> message(static_cast<std::size_t>(c.K));
        for (int& v : message) v = static_cast<int>(rng() % static_cast<unsigned>(field.n() + 1));
        EXPECT_EQ(ours.encode(message), fec.encode(message)) << c.N << "," << c.K;
    }
}

// gtest builds a new fixture for each TEST_F, so "checked" starts at 0, while "h" serves every
// pattern of that test and would expose state left by an earlier decode.
class Rs7x3 : public ::testing::Test {
protected:
    // The order here is N, K, m, t, b, S, p, whereas FecCode takes N, K, m, p, b.
    const CodeSpec code{7, 3, 3, 2, 1, 0, 11};
    FecCode fec{7, 3, 3, 11, 1};
    const std::vector<int> message{5, 0, 6};
    // Members are initialised in declaration order: "fec" and "message" must stay above this line.
    std::vector<int> sent = fec.encode(message);
    EngineHarness h{code, 1};
    int checked = 0;

    // errors: (position, nonzero value); erased: positions, received as 3.
    void expectCorrected(const std::vector<std::pair<int, int>>& errors, const std::vector<int>& erased) {
        std::vector<int32_t> received(sent.begin(), sent.end());
        std::vector<uint8_t> flags(7, 0);
        for (auto [p, v] : errors) received[static_cast<std::size_t>(p)] ^= v;
        for (int p : erased) {
            // Overwrites whatever is there, so an error at the same position would be lost and the
            // expected count wrong; callers keep the two sets disjoint.
            received[static_cast<std::size_t>(p)] = 3;
            flags[static_cast<std::size_t>(p)] = 1;
        }
        h.run(received, flags);
        // Erasures are not counted: one error with two erasures gives 1.
        ASSERT_EQ(h.count(0), static_cast<int32_t>(errors.size()));
        ASSERT_EQ(h.message(0), std::vector<int32_t>(message.begin(), message.end()));
        ASSERT_EQ(h.outCorrCode.values(), std::vector<int32_t>(sent.begin(), sent.end()));
        // A failed ASSERT returns before this line, so the totals below count only the patterns
        // that passed.
        ++checked;
    }
};

TEST_F(Rs7x3, EveryOneAndTwoSymbolErrorPattern) {
    for (int p1 = 0; p1 < 7; ++p1) {
        for (int v1 = 1; v1 < 8; ++v1) {
            expectCorrected({{p1, v1}}, {});
            for (int p2 = p1 + 1; p2 < 7; ++p2) {
                for (int v2 = 1; v2 < 8; ++v2) expectCorrected({{p1, v1}, {p2, v2}}, {});
            }
        }
    }
    // 7 positions times 7 values give 49 single errors; 21 position pairs times 49 value pairs
    // give 1029 doubles.
    EXPECT_EQ(checked, 49 + 21 * 49);
}

TEST_F(Rs7x3, EverySetOfUpToFourErasures) {
    for (int mask = 0; mask < 128; ++mask) {
        std::vector<int> erased;
        for (int p = 0; p < 7; ++p) {
            if (mask & (1 << p)) erased.push_back(p);
        }
        if (erased.size() <= 4) expectCorrected({}, erased);
    }
    // 1 + 7 + 21 + 35 + 35 sets of 0 to 4 positions out of 7, the clean word included.
    EXPECT_EQ(checked, 99);
}

TEST_F(Rs7x3, EveryErrorWithUpToTwoErasures) {
    for (int p = 0; p < 7; ++p) {
        for (int v = 1; v < 8; ++v) {
            for (int mask = 1; mask < 128; ++mask) {
                std::vector<int> erased;
                for (int q = 0; q < 7; ++q) {
                    if (mask & (1 << q)) erased.push_back(q);
                }
                // With one error, two erasures already reach the limit: 2 + 2 = 4. The six
                // positions other than p give 6 + 15 = 21 sets.
                if (erased.size() > 2 || (mask & (1 << p))) continue;
                expectCorrected({{p, v}}, erased);
            }
        }
    }
    EXPECT_EQ(checked, 49 * 21);
}

}  // namespace
