// BCH(15,7), t = 2, and BCH(15,5), t = 3, over GF(16) (p = 19, b = 1): every
// error pattern of weight up to t is corrected with count = weight. BCH(255,191),
// t = 8, over GF(256) (p = 285): random patterns of up to 8 errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "../support/CodeEncoder.h"
#include "../support/EngineHarness.h"

namespace {

// Visits every subset of 0..n-1 with at most maxWeight elements once, the empty one included, by
// depth-first extension in ascending order. For n = 15 and maxWeight = 2 that is 1 + 15 + 105 =
// 121 visits. The visitor gets a reference to the working vector, so it must copy what it wants to
// keep.
void forEachPattern(int n, int maxWeight, const std::function<void(const std::vector<int>&)>& visit) {
    std::vector<int> chosen;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(int)> extend = [&](int from) {
        visit(chosen);
        if (static_cast<int>(chosen.size()) == maxWeight) return;
        for (int i = from; i < n; ++i) {
            chosen.push_back(i);
            extend(i + 1);
            chosen.pop_back();
        }
    };
    extend(0);
}

void checkEveryPattern(int K, int t) {
    const RefField field(4, 19);
    const CodeEncoder encoder(field, t, 1, true);
    // The encoder derives its own parity length; it must fill the 15 places exactly, 8 for K = 7.
    ASSERT_EQ(encoder.parityLength(), 15 - K);
    const CodeSpec code{15, K, 4, t, 1, 0, 19, true};
    // One harness serves all patterns, so state left over from one run would show in the next.
    EngineHarness h(code, 1);
    std::mt19937 rng(static_cast<unsigned>(K));
    int patterns = 0;
    forEachPattern(15, t, [&](const std::vector<int>& positions) {
        std::vector<int> message(static_cast<std::size_t>(K));
        for (int& bit : message) bit = static_cast<int>(rng() & 1u);
        const auto sent = encoder.encode(message);
        std::vector<int32_t> received(sent.begin(), sent.end());
        // The positions of a pattern are distinct, so no flip undoes another.
        for (int p : positions) received[static_cast<std::size_t>(p)] ^= 1;
        h.run(received);
        // A failed assertion leaves only this visit, before the pattern is counted; the
        // enumeration goes on.
        ASSERT_EQ(h.count(0), static_cast<int32_t>(positions.size()));
        ASSERT_EQ(h.message(0), std::vector<int32_t>(message.begin(), message.end()));
        ++patterns;
    });
    // Guards against an empty enumeration: 121 patterns are expected for t = 2 and 576 for t = 3.
    EXPECT_GT(patterns, 100);
    EXPECT_TRUE(h.guardsIntact());
}

TEST(BchExhaustive, Bch15x7EveryPatternUpToTwoErrors) { checkEveryPattern(7, 2); }
TEST(BchExhaustive, Bch15x5EveryPatternUpToThreeErrors) { checkEveryPattern(5, 3); }

}  // namespace

namespace {

TEST(BchRandom, Bch255x191RandomPatternsUpToEightErrors) {
    const RefField field(8, 285);
    const CodeEncoder encoder(field, 8, 1, true);
    ASSERT_EQ(encoder.parityLength(), 64);
    const CodeSpec code{255, 191, 8, 8, 1, 0, 285, true};
    EngineHarness h(code, 1);
    std::mt19937 rng(255);
    for (int trial = 0; trial < 150; ++trial) {
        std::vector<int> message(191);
        for (int& bit : message) bit = static_cast<int>(rng() & 1u);
        const auto sent = encoder.encode(message);
        std::vector<int32_t> received(sent.begin(), sent.end());
        // Shuffling all places and taking the first few gives distinct error positions.
        std::vector<int> positions(255);
        for (int i = 0; i < 255; ++i) positions[static_cast<std::size_t>(i)] = i;
        std::shuffle(positions.begin(), positions.end(), rng);
        // Cycles through the weights 0 to 8, so each occurs at least 16 times in 150 trials.
        const int errors = trial % 9;
        for (int i = 0; i < errors; ++i) received[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])] ^= 1;
        h.run(received);
        ASSERT_EQ(h.count(0), errors) << trial;
        ASSERT_EQ(h.message(0), std::vector<int32_t>(message.begin(), message.end())) << trial;
    }
    EXPECT_TRUE(h.guardsIntact());
}

}  // namespace
