// The encoder's output against the codeword tables typed in ostbc_codes.h,
// bit for bit: every code, column and matrix inputs with several code
// blocks and rows, double and single; signed zeros and NaN payloads; and
// the orthogonality of every codeword, G^H G = (|s1|^2 + ... + |sK|^2) I,
// exactly with Gaussian-integer symbols.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "encoder_harness.h"
#include "ostbc_codes.h"

namespace {

// Works by unary minus on the parts, which flips the sign bit: +0.0 becomes -0.0 and a NaN keeps
// its payload. Subtracting from zero would turn +0.0 into +0.0 and break the bitwise comparison. A
// zero entry leaves the switch and gives +0.0 in both parts.
template <class C>
C applyOp(const C& s, Op op) {
    switch (op) {
        case Op::copy: return s;
        case Op::conj: return C{s.re, -s.im};
        case Op::negConj: return C{-s.re, s.im};
        case Op::neg: return C{-s.re, -s.im};
        case Op::zero: break;
    }
    return C{0, 0};
}

// Comparing bytes tells -0.0 from +0.0 and accepts equal NaNs, neither of which == would do.
template <class C>
bool sameBits(const C& a, const C& b) {
    return std::memcmp(&a, &b, sizeof(C)) == 0;
}

// Expected output of `rows` rows (1 for a column) of `blocks` code blocks.
template <class C>
std::vector<C> referenceEncode(const CodeTable& code, const std::vector<C>& in, int rows, int blocks) {
    // Both arrays are column-major. With 2 rows, 6 symbols each and three antennas at rate 3/4,
    // slots is 2 * 4 = 8, and antenna a starts at a * 16.
    const int slots = blocks * code.T;
    std::vector<C> out(static_cast<std::size_t>(rows * slots * code.numTx));
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < blocks; ++j) {
            for (int t = 0; t < code.T; ++t) {
                for (int a = 0; a < code.numTx; ++a) {
                    const Entry e = code.slots[t][a];
                    // The symbol is looked up before the operation is known, so even a zero entry
                    // in the table needs a sym between 0 and K - 1.
                    const C& s = in[static_cast<std::size_t>(r + (code.K * j + e.sym) * rows)];
                    out[static_cast<std::size_t>(r + (code.T * j + t) * rows + a * rows * slots)] = applyOp(s, e.op);
                }
            }
        }
    }
    return out;
}

template <class C>
std::vector<C> randomSymbols(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<C> s(n);
    for (C& x : s) {
        x.re = static_cast<decltype(x.re)>(u(gen));
        x.im = static_cast<decltype(x.im)>(u(gen));
    }
    return s;
}

// A column of symbols is one row of code blocks and gives a 2-D output, while a matrix keeps its
// rows as the first of three dimensions. At K = 3 and T = 4, {9, 1} gives {12, numTx} and {3, 6}
// gives {3, 8, numTx}.
template <class C>
void expectEncodes(const CodeTable& code, const std::vector<int>& inDims, const std::vector<C>& symbols) {
    const bool column = inDims[1] == 1;
    const int rows = column ? 1 : inDims[0];
    const int blocks = (column ? inDims[0] : inDims[1]) / code.K;
    const auto frame = encodeDirect(codeParams(code.numTx, code.rate), inDims, symbols);
    ASSERT_EQ(frame.error, "") << code.name;
    const std::vector<int> dims = column ? std::vector<int>{blocks * code.T, code.numTx}
                                         : std::vector<int>{rows, blocks * code.T, code.numTx};
    EXPECT_EQ(frame.outDims, dims) << code.name;
    const auto expected = referenceEncode(code, symbols, rows, blocks);
    // The size must match before the loop indexes both vectors. A failed ASSERT leaves only this
    // helper, so the caller goes on to its next code.
    ASSERT_EQ(frame.out.size(), expected.size()) << code.name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(sameBits(frame.out[i], expected[i]))
            << code.name << " element " << i << ": " << frame.out[i].re << "," << frame.out[i].im << " expected "
            << expected[i].re << "," << expected[i].im;
    }
}

template <class C>
void expectEveryCodeAndLayout() {
    // The seed advances with every call, so no two frames share their symbols. The column holds
    // three code blocks and the matrix three rows of two blocks, hence 3 * K and 6 * K symbols.
    unsigned seed = 1;
    for (const CodeTable& code : allCodes()) {
        const std::vector<int> column{3 * code.K, 1};
        expectEncodes(code, column, randomSymbols<C>(static_cast<std::size_t>(3 * code.K), seed++));
        const std::vector<int> matrix{3, 2 * code.K};
        expectEncodes(code, matrix, randomSymbols<C>(static_cast<std::size_t>(6 * code.K), seed++));
    }
}

}  // namespace

TEST(OstbcEncoderCodewords, DoubleEqualsTheTablesBitForBit) {
    expectEveryCodeAndLayout<creal_T>();
}

TEST(OstbcEncoderCodewords, SingleEqualsTheTablesBitForBit) {
    expectEveryCodeAndLayout<creal32_T>();
}

TEST(OstbcEncoderCodewords, TwoAntennaFrameOfFourSymbols) {
    // s1..s4 give (s1, s2; -conj(s2), conj(s1); s3, s4; -conj(s4), conj(s3)).
    const std::vector<creal_T> s{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    const auto frame = encodeDirect(codeParams(2, 1.0), {4, 1}, s);
    ASSERT_EQ(frame.error, "");
    const std::vector<creal_T> antenna1{{1, 2}, {-3, 4}, {5, 6}, {-7, 8}};
    const std::vector<creal_T> antenna2{{3, 4}, {1, -2}, {7, 8}, {5, -6}};
    // Each antenna's four slots are contiguous, so antenna 2 begins at element 4.
    for (int t = 0; t < 4; ++t) {
        EXPECT_TRUE(sameBits(frame.out[t], antenna1[t])) << t;
        EXPECT_TRUE(sameBits(frame.out[4 + t], antenna2[t])) << t;
    }
}

TEST(OstbcEncoderCodewords, MatrixRowOneUsesItsOwnElements) {
    // [2 x 6] at three antennas, rate 3/4: row 1's first codeword takes the
    // linear input elements 1, 3 and 5.
    std::vector<creal_T> s(12);
    // The real part is the element's own linear index, so an output value shows directly which
    // input it was taken from.
    for (int i = 0; i < 12; ++i) s[i] = creal_T{static_cast<double>(i), 0.5};
    const auto frame = encodeDirect(codeParams(3, 0.75), {2, 6}, s);
    ASSERT_EQ(frame.error, "");
    ASSERT_EQ(frame.outDims, (std::vector<int>{2, 8, 3}));
    // Slot 0 of row 1 on antennas 1..3 sits at 1 + a*16.
    EXPECT_EQ(frame.out[1].re, 1.0);
    EXPECT_EQ(frame.out[1 + 16].re, 3.0);
    EXPECT_EQ(frame.out[1 + 32].re, 5.0);
}

TEST(OstbcEncoderCodewords, SignedZerosAndNaNPayloadsMoveAsSignBits) {
    // The NaN is assembled from its bits because the test has to recognize its payload later, and
    // memcpy moves the pattern without a conversion.
    const double nan = [] {
        const std::uint64_t bits = 0x7FF800000000BEEFull;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }();
    const std::vector<creal_T> s{{0.0, 0.0}, {nan, -0.0}, {-0.0, nan}};
    const auto frame = encodeDirect(codeParams(4, 0.75), {3, 1}, s);
    ASSERT_EQ(frame.error, "");
    // Index 3 has to be the table for four antennas at rate 3/4, the code encoded above;
    // reordering allCodes would break this test.
    const CodeTable& code = allCodes()[3];
    const auto expected = referenceEncode(code, s, 1, 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(sameBits(frame.out[i], expected[i])) << i;
    }
    // Spelled out: conj(s1) at (slot 1, antenna 2) has imaginary part -0.0,
    // -conj(s1) at (slot 2, antenna 3) keeps +0.0; zero entries are +0.0.
    const auto at = [&](int t, int a) { return frame.out[static_cast<std::size_t>(t + 4 * a)]; };
    // The lambda counts slots and antennas from 0, while the notes count antennas from 1, so
    // antenna 2 is a = 1 here.
    EXPECT_TRUE(std::signbit(at(1, 1).im));
    EXPECT_FALSE(std::signbit(at(2, 2).im));
    EXPECT_TRUE(std::signbit(at(2, 2).re));
    EXPECT_FALSE(std::signbit(at(0, 3).re));
    EXPECT_FALSE(std::signbit(at(0, 3).im));
    // -s1 at (slot 3, antenna 4): both zeros become -0.0.
    EXPECT_TRUE(std::signbit(at(3, 3).re));
    EXPECT_TRUE(std::signbit(at(3, 3).im));
    // NaN payload of s2 kept, sign flipped in -conj(s2) at (slot 1, antenna 1).
    const double negated = at(1, 0).re;
    std::uint64_t bits;
    std::memcpy(&bits, &negated, sizeof bits);
    // Only the top bit differs from the input pattern: 7FF8 becomes FFF8 and the low bits stay as
    // they were.
    EXPECT_EQ(bits, 0xFFF800000000BEEFull);
}

// Checks each entry of G^H G, column a conjugated against column b. For two antennas with s1 =
// 1+2i and s2 = 3+4i, the diagonal is 1 + 4 + 9 + 16 = 30, and the off-diagonal sum is (11-2i) +
// (-11+2i) = 0.
TEST(OstbcEncoderCodewords, EveryCodewordIsOrthogonal) {
    std::mt19937 gen(7);
    // Whole parts of at most 9 in magnitude keep the products and sums exact in double, which is
    // what allows an equality test without a tolerance below.
    std::uniform_int_distribution<int> g(-9, 9);
    for (const CodeTable& code : allCodes()) {
        std::vector<creal_T> s(static_cast<std::size_t>(code.K));
        double energy = 0;
        for (creal_T& x : s) {
            x = creal_T{static_cast<double>(g(gen)), static_cast<double>(g(gen))};
            energy += x.re * x.re + x.im * x.im;
        }
        const auto frame = encodeDirect(codeParams(code.numTx, code.rate), {code.K, 1}, s);
        ASSERT_EQ(frame.error, "") << code.name;
        for (int a = 0; a < code.numTx; ++a) {
            for (int b = 0; b < code.numTx; ++b) {
                std::complex<double> sum = 0;
                for (int t = 0; t < code.T; ++t) {
                    const creal_T x = frame.out[static_cast<std::size_t>(t + a * code.T)];
                    const creal_T y = frame.out[static_cast<std::size_t>(t + b * code.T)];
                    sum += std::conj(std::complex<double>(x.re, x.im)) * std::complex<double>(y.re, y.im);
                }
                EXPECT_EQ(sum, std::complex<double>(a == b ? energy : 0.0, 0.0)) << code.name << " " << a << "," << b;
            }
        }
    }
}
