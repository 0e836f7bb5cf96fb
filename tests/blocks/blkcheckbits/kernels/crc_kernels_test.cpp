// The segment kernels against references they do not share: a bit-serial
// polynomial division written here, Boost.CRC's augmented CRC, and the bit
// of each kind of double written out by hand.
#include <boost/crc.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "checkbits/CrcKernels.h"

namespace {

// (I x^L + S(x)) mod (x^r + P) is not zero, one bit at a time.
bool remainderNonZero(const std::vector<int>& bits, std::uint64_t poly, std::uint64_t init, int r) {
    if (r == 0) return false;
    const std::uint64_t mask = (std::uint64_t{1} << r) - 1;
    std::uint64_t reg = init & mask;
    for (int b : bits) {
        const std::uint64_t msb = (reg >> (r - 1)) & 1u;
        reg = ((reg << 1) | static_cast<std::uint64_t>(b)) & mask;
        if (msb != 0) reg ^= poly & mask;
    }
    return reg != 0;
}

struct Result {
    std::vector<double> messages, flags;
};

// The frame of `in` (C segments, r checksum bits each) with its table.
struct TestFrame {
    std::vector<std::uint32_t> table = std::vector<std::uint32_t>(256);
    CrcFrame f;
    TestFrame(std::size_t width, std::uint32_t poly, std::uint32_t init, int r, int C) {
        buildCrcTable(poly, r, table.data());
        f.polynomial = poly;
        f.initialState = init;
        f.r = r;
        f.segments = C;
        f.inWidth = static_cast<std::int64_t>(width);
        f.outWidth = f.inWidth - std::int64_t{C} * r;
        f.table = table.data();
    }
};

template <class T>
Result run(const std::vector<double>& in, std::uint32_t poly, std::uint32_t init, int r, int C) {
    const TestFrame t(in.size(), poly, init, r, C);
    const std::vector<T> elements(in.begin(), in.end());
    std::vector<T> messages(static_cast<size_t>(t.f.outWidth), T(7)), flags(static_cast<size_t>(C), T(7));
    detectCrcFrame(elements.data(), messages.data(), flags.data(), t.f);
    return {std::vector<double>(messages.begin(), messages.end()), std::vector<double>(flags.begin(), flags.end())};
}

Result runDouble(const std::vector<double>& in, std::uint32_t poly, std::uint32_t init, int r, int C) {
    return run<double>(in, poly, init, r, C);
}

Result runBoolean(const std::vector<double>& in, std::uint32_t poly, std::uint32_t init, int r, int C) {
    return run<std::uint8_t>(in, poly, init, r, C);
}

std::vector<int> bitsOfBytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<int> bits;
    for (std::uint8_t b : bytes) {
        for (int i = 7; i >= 0; --i) bits.push_back((b >> i) & 1);
    }
    return bits;
}

TEST(CrcKernels, EverySegmentAgreesWithBitSerialDivision) {
    std::mt19937_64 rng(82);
    const int lengths[] = {1, 2, 3, 5, 7, 8, 9, 12, 15, 16, 17, 24, 31, 32};
    for (int r : lengths) {
        for (int trial = 0; trial < 12; ++trial) {
            const int C = 1 + static_cast<int>(rng() % 3);
            const int K = 1 + static_cast<int>(rng() % 40);
            const int L = K + r;
            const auto poly = static_cast<std::uint32_t>(rng());
            const auto init = trial % 3 == 0 ? 0u : static_cast<std::uint32_t>(rng());
            std::vector<double> in;
            std::vector<std::vector<int>> segments(static_cast<size_t>(C));
            for (int c = 0; c < C; ++c) {
                for (int j = 0; j < L; ++j) {
                    const int b = static_cast<int>(rng() & 1);
                    segments[static_cast<size_t>(c)].push_back(b);
                    in.push_back(b);
                }
            }
            // Make one segment a valid codeword half the time: its last r
            // bits chosen so that the remainder is zero.
            if (trial % 2 == 0) {
                std::vector<int>& s = segments[0];
                std::vector<int> msg(s.begin(), s.begin() + K);
                std::vector<int> probe = msg;
                probe.resize(static_cast<size_t>(L), 0);
                const std::uint64_t mask = (std::uint64_t{1} << r) - 1;
                std::uint64_t reg = init & mask;
                for (int b : probe) {
                    const std::uint64_t msb = (reg >> (r - 1)) & 1u;
                    reg = ((reg << 1) | static_cast<std::uint64_t>(b)) & mask;
                    if (msb != 0) reg ^= poly & mask;
                }
                for (int j = 0; j < r; ++j) s[static_cast<size_t>(K + j)] = static_cast<int>((reg >> (r - 1 - j)) & 1u);
                for (int j = 0; j < L; ++j) in[static_cast<size_t>(j)] = s[static_cast<size_t>(j)];
                ASSERT_FALSE(remainderNonZero(s, poly, init, r));
            }
            for (bool boolean : {false, true}) {
                const Result got = boolean ? runBoolean(in, poly, init, r, C) : runDouble(in, poly, init, r, C);
                for (int c = 0; c < C; ++c) {
                    const auto& s = segments[static_cast<size_t>(c)];
                    EXPECT_EQ(got.flags[static_cast<size_t>(c)], remainderNonZero(s, poly, init, r) ? 1.0 : 0.0)
                        << "r=" << r << " C=" << C << " K=" << K << " seg " << c;
                    for (int j = 0; j < K; ++j) {
                        ASSERT_EQ(got.messages[static_cast<size_t>(c * K + j)], s[static_cast<size_t>(j)]);
                    }
                }
            }
        }
    }
}

// A checksum from Boost's augmented CRC, written in place of the r/8 zero
// bytes that follow the message, makes the remainder zero.
template <std::size_t Bits, std::uint32_t Poly>
void checkAgainstBoost(std::mt19937& rng) {
    using Value = typename boost::crc_optimal<Bits, Poly>::value_type;
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<std::uint8_t> bytes(1 + rng() % 64);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        const std::size_t messageBytes = bytes.size();
        bytes.resize(messageBytes + Bits / 8, 0);
        const Value crc = boost::augmented_crc<Bits, Poly>(bytes.data(), bytes.size());
        for (std::size_t j = 0; j < Bits / 8; ++j) {
            bytes[messageBytes + j] = static_cast<std::uint8_t>(crc >> (Bits - 8 * (j + 1)));
        }
        const std::vector<int> bits = bitsOfBytes(bytes);
        const std::vector<double> in(bits.begin(), bits.end());
        EXPECT_EQ(runDouble(in, Poly, 0, Bits, 1).flags[0], 0.0) << Bits << " trial " << trial;
        EXPECT_EQ(runBoolean(in, Poly, 0, Bits, 1).flags[0], 0.0) << Bits << " trial " << trial;
        std::vector<double> flipped = in;
        const std::size_t at = rng() % flipped.size();
        flipped[at] = 1.0 - flipped[at];
        EXPECT_EQ(runDouble(flipped, Poly, 0, Bits, 1).flags[0], 1.0) << Bits << " flip " << at;
    }
}

TEST(CrcKernels, BoostAugmentedChecksumsGiveZeroFlags) {
    std::mt19937 rng(1234);
    checkAgainstBoost<8, 0x07>(rng);
    checkAgainstBoost<16, 0x1021>(rng);
    checkAgainstBoost<16, 0x8005>(rng);
    checkAgainstBoost<32, 0x04C11DB7>(rng);
}

// r = 0 passes the bits of the elements through; each kind of double has
// a defined bit: NaN 0, beyond the 64-bit range the saturated value's bit,
// within it the bit of the value truncated toward zero.
TEST(CrcKernels, EveryDoubleHasADefinedBit) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double x;
        double bit;
    };
    const Row rows[] = {{0.0, 0}, {1.0, 1}, {2.0, 0}, {-1.0, 1}, {0.7, 0}, {-0.0, 0}, {3.5, 1}, {-2.5, 0},
                        {nan, 0}, {inf, 1}, {-inf, 0}, {1e300, 1}, {-1e300, 0}, {4294967296.0, 0},
                        {4294967297.0, 1}, {2147483649.0, 1}, {9223372036854775808.0, 1},
                        {-9223372036854775808.0, 0}, {9007199254740993.0, 0}, {-9007199254740991.0, 1}};
    std::vector<double> in;
    for (const Row& r : rows) in.push_back(r.x);
    // The same values in a chunk of eight reach the fast path's fallback.
    const Result got = runDouble(in, 0, 0, 0, 1);
    for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(got.messages[i], rows[i].bit) << in[i];
    EXPECT_EQ(got.flags[0], 0.0);
}

TEST(CrcKernels, NonBinaryDoublesInsideChunksUseTheirBits) {
    // r = 8, K = 16: two full chunks go through the eight-element path.
    std::vector<double> plain = {1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0, 0};
    std::vector<double> odd = plain;
    const double twins[] = {3.0, 2.0, -1.0, 1.9, 4.0, std::nan(""), -3.0, -0.5};  // bits 1 0 1 1 0 0 1 0
    for (int j = 0; j < 8; ++j) odd[static_cast<size_t>(j)] = twins[j];
    odd[8] = -0.0;  // the second chunk stays on the eight-element path
    plain.resize(24, 0.0);
    odd.resize(24, 0.0);
    const Result a = runDouble(plain, 0x07, 0, 8, 1);
    const Result b = runDouble(odd, 0x07, 0, 8, 1);
    EXPECT_EQ(a.messages, b.messages);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_FALSE(std::signbit(b.messages[8]));  // a bit, not a copy of -0.0
}

TEST(CrcKernels, BooleanBytesUseTheirLowestBit) {
    std::vector<double> in = {3, 2, 255, 254, 1, 0, 5, 4, 1, 0, 1, 0, 1, 0, 1, 0};
    const Result got = runBoolean(in, 0, 0, 0, 2);
    const std::vector<double> want = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    EXPECT_EQ(got.messages, want);
    EXPECT_EQ(got.flags, (std::vector<double>{0, 0}));
}

}  // namespace
