// Output forms: Gray words that decode back to the index for M = 2 .. 256,
// and the same decisions in every output container.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "dpsk_demod_harness.h"

namespace {

using C = std::complex<double>;

// Samples whose successive phase differences are 2 pi i / M for the given
// indices, starting from the reference 1 (rotation 0).
std::vector<C> differentialSamples(const std::vector<int>& indices, int M) {
    // The carrier starts at phase 0 and each index adds its step to the running phase. For M = 4
    // and indices 3, 0, 1 the phases are 3 pi/2, 3 pi/2 and 0, so a repeated sample stands for
    // index 0.
    std::vector<C> samples;
    long double phase = 0.0L;
    const long double twoPi = 6.283185307179586476925286766559L;
    for (int i : indices) {
        // The sum is reduced after each step and kept in long double, so rounding stays small over
        // the 256 accumulated steps of the longest run and each difference lands close to the
        // middle of its decision region.
        phase = std::fmod(phase + twoPi * i / M, twoPi);
        samples.emplace_back(static_cast<double>(std::cos(phase)), static_cast<double>(std::sin(phase)));
    }
    return samples;
}

// Inverts i ^ (i >> 1) by XORing the word with its own shifts, so each bit ends as the XOR of
// itself and all higher bits. For g = 5 (101), shift 1 gives 111, shift 2 gives 110, and larger
// shifts change nothing: index 6.
std::uint32_t grayDecode(std::uint32_t g) {
    // Doubling the shift (1, 2, 4, 8, 16) folds in all 32 bits in five rounds.
    for (std::uint32_t s = 1; s < 32; s <<= 1) {
        g ^= g >> s;
    }
    return g;
}

TEST(GrayOutput, WordsDecodeBackToEveryIndex) {
    for (int M = 2; M <= 256; M *= 2) {
        SCOPED_TRACE(M);
        std::vector<int> indices;
        for (int i = 0; i < M; ++i) indices.push_back(i);
        // Integer output with Gray mapping. Popup 10 gives the unsigned 32-bit type 7, so the word
        // for index 255 fits, and the same setting serves all eight values of M.
        const DirectFrame f = runDirect(DpskDemodParams().set(0, std::to_string(M)).set(2, "2").set(5, "10"),
                                        differentialSamples(indices, M), 0);
        ASSERT_EQ(f.error, "");
        // Integer output has one value per sample. This must stop the test on a mismatch, because
        // the loop below indexes f.out by M.
        ASSERT_EQ(f.out.size(), indices.size());
        for (int i = 0; i < M; ++i) {
            const auto g = static_cast<std::uint32_t>(f.out[static_cast<std::size_t>(i)]);
            EXPECT_EQ(g, static_cast<std::uint32_t>(i ^ (i >> 1)));
            // The round trip also shows that no two indices share a word.
            EXPECT_EQ(grayDecode(g), static_cast<std::uint32_t>(i));
        }
    }
}

TEST(OutputContainers, EveryContainerCarriesTheSameDecisions) {
    const std::vector<int> indices = {6, 1, 0, 7, 3, 4, 2, 5};
    const std::vector<C> samples = differentialSamples(indices, 8);
    // Three bits per index, most significant first. Index 6 has the Gray word 6 ^ 3 = 5, so the
    // list opens with 1, 0, 1; index 1 follows as 0, 0, 1.
    const std::vector<double> grayBits = {1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
                                          1, 1, 0, 0, 1, 1, 1, 1, 1};
    const std::vector<double> binaryIndices = {6, 1, 0, 7, 3, 4, 2, 5};
    struct Row {
        const char* form;  // 1 bits, 2 integers
        const char* popup;
        int proposed;      // output type proposed from downstream, or -1
        int expectedType;
    };
    // The ids are handed out at run time, so they have to be registered before the table that uses
    // them is built.
    const int ufix1 = sysobj::host::registerFixptType(false, 1, 0);
    const int ufix12 = sysobj::host::registerFixptType(false, 12, 0);
    const int ufix20 = sysobj::host::registerFixptType(false, 20, 0);
    // Popup 1 takes the type proposed from downstream. Popup 2 with integers and M = 8 gives type
    // 3, an unsigned byte. Popup 11, boolean, appears with bit output alone because the dialog
    // check refuses it for integers.
    const Row rows[] = {
        {"1", "3", -1, 0}, {"1", "4", -1, 1}, {"1", "5", -1, 2}, {"1", "6", -1, 3},  {"1", "7", -1, 4},
        {"1", "8", -1, 5}, {"1", "9", -1, 6}, {"1", "10", -1, 7}, {"1", "11", -1, 8}, {"1", "1", ufix1, ufix1},
        {"2", "3", -1, 0}, {"2", "4", -1, 1}, {"2", "5", -1, 2}, {"2", "6", -1, 3},  {"2", "7", -1, 4},
        {"2", "8", -1, 5}, {"2", "9", -1, 6}, {"2", "10", -1, 7}, {"2", "2", -1, 3},  {"2", "1", ufix12, ufix12},
        {"2", "1", ufix20, ufix20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("form ") + r.form + ", popup " + r.popup + ", proposed " +
                     std::to_string(r.proposed));
        const bool bits = std::string(r.form) == "1";
        DpskDemodParams params;
        // The mapping is tied to the form: bit rows use Gray and integer rows use binary, which is
        // why there are two expected vectors and no third.
        params.set(0, "8").set(1, r.form).set(2, bits ? "2" : "1").set(5, r.popup);
        const DirectFrame f = runDirect(params, samples, 0, r.proposed);
        ASSERT_EQ(f.error, "");
        EXPECT_EQ(f.outputType, r.expectedType);
        EXPECT_EQ(f.out, bits ? grayBits : binaryIndices);
    }
}

// The default output popup follows the input, so the single run also returns single values.
// portValues widens them to double, and small integers survive that exactly, so exact comparison
// is valid.
TEST(OutputContainers, SingleInputMatchesDouble) {
    const std::vector<int> indices = {3, 0, 1, 2, 2, 1};
    const std::vector<C> samples = differentialSamples(indices, 4);
    const DirectFrame d = runDirect(DpskDemodParams(), samples, 0);
    const DirectFrame s = runDirect(DpskDemodParams(), samples, 1);
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(d.out, (std::vector<double>{3, 0, 1, 2, 2, 1}));
    EXPECT_EQ(s.out, d.out);
    EXPECT_EQ(s.outputType, 1);
}

}  // namespace
