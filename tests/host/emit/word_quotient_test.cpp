// Products and quotients of values of at most 64 bits, which generated code
// forms in 64-bit words without a 128-bit type (cg_w_mul in 32-bit digits,
// cg_fx_divw64, cg_fx_cdivw64): the same stored integers as the 128-bit
// arithmetic (products of 128-bit digits, cg_fx_divw, cg_fx_cdiv), for every
// rounding and overflow mode, random formats and values, the extremes of
// each format and zero divisors; and worked by hand.
#include <codegen/cg_runtime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// The product modulo 2^256 in 64-bit digits with 128-bit partial products.
cg_i256 referenceProduct(const cg_i256& a, const cg_i256& b)
{
    cg_i256 r = {{0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; i + j < 4; ++j) {
            const cg_u128 t = static_cast<cg_u128>(a.w[i]) * b.w[j] + r.w[i + j] + carry;
            r.w[i + j] = static_cast<uint64_t>(t);
            carry = static_cast<uint64_t>(t >> 64);
        }
    }
    return r;
}

uint64_t randomWord(std::mt19937_64& rng)
{
    switch (rng() % 5) {
    case 0: return 0;
    case 1: return ~uint64_t{0};
    case 2: return uint64_t{1} << (rng() % 64);
    default: return rng();
    }
}

// A stored integer of a random signed or unsigned format of up to 64 bits,
// its extremes often, as a 64-bit bit pattern.
struct Stored {
    uint64_t bits;
    int32_t wl, fl, sgn;
};

Stored randomStored(std::mt19937_64& rng)
{
    Stored s;
    s.wl = rng() % 3 == 0 ? 64 : 2 + static_cast<int32_t>(rng() % 63);
    s.sgn = static_cast<int32_t>(rng() % 2);
    s.fl = static_cast<int32_t>(rng() % 81) - 20;
    switch (rng() % 5) {
    case 0: s.bits = 0; break;
    case 1: s.bits = s.sgn ? cg_wrap64(uint64_t{1} << (s.wl - 1), s.wl, 1) : 0; break;  // the least
    case 2: s.bits = cg_wrap64(s.sgn ? (uint64_t{1} << (s.wl - 1)) - 1 : ~uint64_t{0}, s.wl, s.sgn); break;  // the largest
    default: s.bits = cg_wrap64(rng(), s.wl, s.sgn);
    }
    return s;
}

TEST(WordProducts, EqualTheProductsOf128BitDigits)
{
    std::mt19937_64 rng(31);
    for (int trial = 0; trial < 20000; ++trial) {
        cg_i256 a, b;
        for (int i = 0; i < 4; ++i) {
            a.w[i] = randomWord(rng);
            b.w[i] = randomWord(rng);
        }
        const cg_i256 got = cg_w_mul(a, b), want = referenceProduct(a, b);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(got.w[i], want.w[i]) << "trial " << trial << " word " << i;
    }
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1, and -2^63 * -2^63 = 2^126
    const cg_i256 p = cg_w_mul(cg_w_from64(~uint64_t{0}, 0), cg_w_from64(~uint64_t{0}, 0));
    EXPECT_EQ(p.w[0], 1u);
    EXPECT_EQ(p.w[1], ~uint64_t{0} - 1);
    EXPECT_EQ(p.w[2] | p.w[3], 0u);
    const cg_i256 q = cg_w_mul(cg_w_from64(uint64_t{1} << 63, 1), cg_w_from64(uint64_t{1} << 63, 1));
    EXPECT_EQ(q.w[0], 0u);
    EXPECT_EQ(q.w[1], uint64_t{1} << 62);
    EXPECT_EQ(q.w[2] | q.w[3], 0u);
}

// Quotients of sums of two products of 64-bit values (up to 129 bits) into
// a format of up to 64 bits: the 128-bit division's result; and the parts of
// complex quotients of signed parts the same as cg_fx_cdiv's.
TEST(WordQuotients, EqualThe128BitDivisions)
{
    std::mt19937_64 rng(20260217);
    const auto word = [](const Stored& s) { return cg_w_from64(s.bits, s.sgn); };
    for (int trial = 0; trial < 20000; ++trial) {
        const Stored a = randomStored(rng), b = randomStored(rng), c = randomStored(rng), d = randomStored(rng);
        const int32_t wl = rng() % 3 == 0 ? 64 : 2 + static_cast<int32_t>(rng() % 63);
        const int32_t sgn = static_cast<int32_t>(rng() % 2), fq = static_cast<int32_t>(rng() % 101) - 30;
        const int32_t rnd = static_cast<int32_t>(rng() % 7), ovf = static_cast<int32_t>(rng() % 2);
        // (a b + c d) / (c d), a zero divisor now and then
        const cg_i256 n = cg_w_add(cg_w_mul(word(a), word(b)), cg_w_mul(word(c), word(d)));
        const cg_i256 den = rng() % 8 == 0 ? cg_w_from64(0, 0) : cg_w_mul(word(c), word(d));
        const int32_t fn = a.fl + b.fl, fd = c.fl + d.fl;
        ASSERT_EQ(cg_fx_divw64(n, fn, den, fd, fq, wl, sgn, rnd, ovf),
                  static_cast<uint64_t>(cg_fx_divw(n, fn, den, fd, fq, wl, sgn, rnd, ovf)))
            << "trial " << trial;
        // (a + bi) / (c + di), a and b signed in a's format, c and d in c's
        const uint64_t pa = cg_wrap64(a.bits, a.wl, 1), pb = cg_wrap64(b.bits, a.wl, 1);
        const uint64_t pc = cg_wrap64(c.bits, c.wl, 1), pd = cg_wrap64(d.bits, c.wl, 1);
        const auto v = [](uint64_t bits) { return static_cast<cg_i128>(static_cast<int64_t>(bits)); };
        for (int32_t part : {0, 1}) {
            ASSERT_EQ(cg_fx_cdivw64(cg_w_from64(pa, 1), cg_w_from64(pb, 1), a.fl, cg_w_from64(pc, 1), cg_w_from64(pd, 1), c.fl,
                                    part, fq, wl, sgn, rnd, ovf),
                      static_cast<uint64_t>(cg_fx_cdiv(v(pa), v(pb), a.fl, v(pc), v(pd), c.fl, part, fq, wl, sgn, rnd, ovf)))
                << "trial " << trial << " part " << part;
        }
    }
}

// Worked by hand: 7 / 2 at fraction 0 into int32 rounds by the mode (floor
// 3, ceiling 4, nearest with ties away 4); -7 / 2 floor -4; (2^64 - 1)^2 / 3 into 64
// bits saturates (or wraps to the low word); a zero divisor saturates by the
// numerator's sign, 0 / 0 is 0.
TEST(WordQuotients, HandWorkedResults)
{
    const cg_i256 seven = cg_w_from64(7, 1), minusSeven = cg_w_from64(static_cast<uint64_t>(-7), 1), two = cg_w_from64(2, 1);
    const cg_i256 zero = cg_w_from64(0, 1);
    // the rounding codes of the shared table: 3 floor, 2 ceiling, 5 nearest with ties away
    EXPECT_EQ(cg_fx_divw64(seven, 0, two, 0, 0, 32, 1, 3, 1), 3u);
    EXPECT_EQ(cg_fx_divw64(seven, 0, two, 0, 0, 32, 1, 2, 1), 4u);
    EXPECT_EQ(cg_fx_divw64(seven, 0, two, 0, 0, 32, 1, 5, 1), 4u);
    EXPECT_EQ(static_cast<int64_t>(cg_fx_divw64(minusSeven, 0, two, 0, 0, 32, 1, 3, 1)), -4);
    // 3.5 at one fraction bit: 7 exactly
    EXPECT_EQ(cg_fx_divw64(seven, 0, two, 0, 1, 32, 1, 3, 1), 7u);
    const cg_i256 big = cg_w_mul(cg_w_from64(~uint64_t{0}, 0), cg_w_from64(~uint64_t{0}, 0)), three = cg_w_from64(3, 0);
    EXPECT_EQ(cg_fx_divw64(big, 0, three, 0, 0, 64, 0, 3, 1), ~uint64_t{0});
    // (2^128 - 2^65 + 1) / 3 = 0x5555...5554_AAAA...AAAB: its low word wrapped
    EXPECT_EQ(cg_fx_divw64(big, 0, three, 0, 0, 64, 0, 3, 0), 0xAAAAAAAAAAAAAAABu);
    EXPECT_EQ(cg_fx_divw64(seven, 0, zero, 0, 0, 16, 1, 3, 0), 32767u);
    EXPECT_EQ(static_cast<int64_t>(cg_fx_divw64(minusSeven, 0, zero, 0, 0, 16, 1, 3, 0)), -32768);
    EXPECT_EQ(cg_fx_divw64(zero, 0, zero, 0, 0, 16, 1, 3, 1), 0u);
    // (1 + 2i) / (3 - i) = (1 + 7i) / 10: 0.1 and 0.7 at 4 fraction bits, floor 1 and 11
    const cg_i256 one = cg_w_from64(1, 1), minusOne = cg_w_from64(~uint64_t{0}, 1), three1 = cg_w_from64(3, 1);
    EXPECT_EQ(cg_fx_cdivw64(one, two, 0, three1, minusOne, 0, 0, 4, 16, 1, 3, 1), 1u);
    EXPECT_EQ(cg_fx_cdivw64(one, two, 0, three1, minusOne, 0, 1, 4, 16, 1, 3, 1), 11u);
}

}  // namespace
