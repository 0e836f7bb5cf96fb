// The parity computation against dense GF(2) arithmetic written here: for
// random codes built from their factors, every codeword satisfies
// H [u; p] = 0, for all 2^K words when K is small; and the edge cases of
// the passes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EncoderTestCode.h"
#include "lnkrt/ldpc.h"

namespace {

std::vector<int> encode(const EncoderTestCode& code, const std::vector<int>& u) {
    const CompressedColumns a = compress(code.A, code.K);
    const CompressedColumns b = compress(code.B, code.NK);
    const CompressedColumns l = compress(code.L, code.NK);
    std::vector<int8_t> info(u.begin(), u.end());
    std::vector<int8_t> parity(static_cast<size_t>(code.NK) + 1, 77);  // one guard byte
    std::vector<int8_t> scratch(static_cast<size_t>(code.NK), 55);
    LDPCEncodeKernel(info.data(), parity.data(), code.K, code.NK, static_cast<int8_t>(code.method),
                     a.rowIndices.data(), a.rowStartLoc.data(), a.columnSum.data(), b.rowIndices.data(),
                     b.rowStartLoc.data(), b.columnSum.data(), l.rowIndices.data(), l.rowStartLoc.data(),
                     l.columnSum.data(), code.rowOrder.data(), code.reorders() ? scratch.data() : nullptr);
    EXPECT_EQ(parity.back(), 77) << "wrote past N - K bytes";
    return std::vector<int>(parity.begin(), parity.end() - 1);
}

TEST(LdpcEncodeKernel, EveryCodewordSatisfiesTheParityChecks) {
    unsigned seed = 1;
    for (int method : {1, -1, 0}) {
        for (bool reorder : {false, true}) {
            for (auto [K, NK] : {std::pair{6, 5}, std::pair{40, 24}}) {
                const EncoderTestCode code = randomEncoderCode(K, NK, method, reorder, seed++);
                const std::string name = "method " + std::to_string(method) + (reorder ? " reordered" : "") +
                                         " K " + std::to_string(K);
                std::mt19937 rng(seed);
                const int words = K <= 10 ? 1 << K : 200;
                for (int w = 0; w < words; ++w) {
                    std::vector<int> u(static_cast<size_t>(K));
                    for (int k = 0; k < K; ++k) u[static_cast<size_t>(k)] = K <= 10 ? (w >> k) & 1 : static_cast<int>(rng() & 1u);
                    const std::vector<int> p = encode(code, u);
                    for (int bit : p) ASSERT_TRUE(bit == 0 || bit == 1) << name;
                    ASSERT_EQ(code.syndrome(u, p), std::vector<int>(static_cast<size_t>(NK), 0)) << name << " word " << w;
                }
            }
        }
    }
}

TEST(LdpcEncodeKernel, AllZeroInformationGivesZeroParity) {
    for (int method : {1, -1, 0}) {
        const EncoderTestCode code = randomEncoderCode(12, 8, method, true, 9);
        EXPECT_EQ(encode(code, std::vector<int>(12, 0)), std::vector<int>(8, 0));
    }
}

TEST(LdpcEncodeKernel, WithoutListedOnesInBMethodOneGivesAu) {
    for (bool reorder : {false, true}) {
        EncoderTestCode code = randomEncoderCode(10, 6, 1, reorder, 4);
        for (auto& row : code.B) row.assign(6, 0);
        code.A[0].assign(10, 0);  // and a column of A with no listed ones contributes nothing
        const std::vector<int> u = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1};
        std::vector<int> Au(6, 0);
        for (size_t r = 0; r < 6; ++r) {
            for (size_t k = 0; k < 10; ++k) Au[r] ^= code.A[r][k] & u[k];
        }
        std::vector<int> want = Au;
        if (reorder) {
            for (size_t i = 0; i < 6; ++i) want[i] = Au[static_cast<size_t>(code.rowOrder[i])];
        }
        EXPECT_EQ(encode(code, u), want);
    }
}

TEST(LdpcEncodeKernel, BackwardPassVisitsTheLastColumnFirst) {
    // B's one listed one: row 1 of the last column. Running backward, column
    // 3's bit toggles row 1 before column 1 is visited.
    EncoderTestCode code = randomEncoderCode(4, 4, -1, false, 2);
    for (auto& row : code.B) row.assign(4, 0);
    code.B[1][3] = 1;
    for (auto& row : code.A) row.assign(4, 0);
    code.A[3][0] = 1;  // u0 sets v3
    EXPECT_EQ(encode(code, {1, 0, 0, 0}), (std::vector<int>{0, 1, 0, 1}));
    code.A[1][1] = 1;  // u1 sets v1 as well, which column 3 then clears
    EXPECT_EQ(encode(code, {1, 1, 0, 0}), (std::vector<int>{0, 0, 0, 1}));
}

}  // namespace
