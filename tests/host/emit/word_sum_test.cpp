// Sums, differences and negations of values of at most 64 bits, which
// generated code forms in 64-bit words (cg_w_from64, cg_w_add, cg_w_sub,
// cg_w_neg, cg_w_shl, cg_w_quant64) without a 128-bit type, give the stored
// integer of the exact result quantised once: the 128-bit arithmetic and the
// shared quantiser where the exact result fits 128 bits, the 256-bit one
// beyond; for every rounding and overflow mode, random formats and values,
// the extremes of each format, fraction lengths far apart.
#include <codegen/cg_runtime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

namespace {

struct WordFormat {
    int32_t wl, fl, sgn;
};

std::string text(const WordFormat& f)
{
    return std::string(f.sgn ? "s" : "u") + std::to_string(f.wl) + "/" + std::to_string(f.fl);
}

cg_i128 patternValue(uint64_t pattern, const WordFormat& f)
{
    return f.sgn ? static_cast<cg_i128>(static_cast<int64_t>(pattern)) : static_cast<cg_i128>(pattern);
}

// The sum's exact format as the facade's rules make it: the finer fraction,
// the wider integer part and one more bit; signed for a difference.
WordFormat meeting(const WordFormat& a, const WordFormat& b, bool sub)
{
    const int32_t sgn = a.sgn || b.sgn || sub;
    const int32_t fl = std::max(a.fl, b.fl);
    const int32_t ia = a.wl - a.fl + ((sgn && !a.sgn) ? 1 : 0), ib = b.wl - b.fl + ((sgn && !b.sgn) ? 1 : 0);
    return {std::max(ia, ib) + 1 + fl, fl, sgn};
}

// x op y (op: +1 sum, -1 difference, 0 negation of y) into the format t,
// through 64-bit words.
uint64_t wordSum(uint64_t x, const WordFormat& a, int op, uint64_t y, const WordFormat& b, const WordFormat& t, int32_t rnd, int32_t ovf)
{
    const WordFormat m = meeting(a, b, op <= 0);
    const cg_i256 wy = cg_w_shl(cg_w_from64(y, b.sgn), m.fl - b.fl);
    if (op == 0) return cg_w_quant64(cg_w_neg(wy), m.fl, t.fl, t.wl, t.sgn, rnd, ovf);
    const cg_i256 wx = cg_w_shl(cg_w_from64(x, a.sgn), m.fl - a.fl);
    return cg_w_quant64(op > 0 ? cg_w_add(wx, wy) : cg_w_sub(wx, wy), m.fl, t.fl, t.wl, t.sgn, rnd, ovf);
}

// The same in 128 bits where the exact format fits them, else in 256 bits
// built from 128-bit values, as units wider than 64 bits form it.
uint64_t referenceSum(uint64_t x, const WordFormat& a, int op, uint64_t y, const WordFormat& b, const WordFormat& t, int32_t rnd, int32_t ovf)
{
    const WordFormat m = meeting(a, b, op <= 0);
    if (m.wl <= 127) {
        const cg_i128 vy = static_cast<cg_i128>(static_cast<cg_u128>(patternValue(y, b)) << (m.fl - b.fl));
        const cg_i128 vx = op == 0 ? 0 : static_cast<cg_i128>(static_cast<cg_u128>(patternValue(x, a)) << (m.fl - a.fl));
        return static_cast<uint64_t>(cg_fx_quant(op > 0 ? vx + vy : vx - vy, m.fl, t.fl, t.wl, t.sgn, rnd, ovf));
    }
    const cg_i256 wy = cg_w_shl(cg_w_from128(patternValue(y, b)), m.fl - b.fl);
    const cg_i256 wx = op == 0 ? cg_w_from128(0) : cg_w_shl(cg_w_from128(patternValue(x, a)), m.fl - a.fl);
    return static_cast<uint64_t>(cg_w_quant(op > 0 ? cg_w_add(wx, wy) : cg_w_sub(wx, wy), m.fl, t.fl, t.wl, t.sgn, rnd, ovf));
}

TEST(WordSums, EqualTheExactResultQuantisedOnce)
{
    std::mt19937_64 rng(20260143);
    auto format = [&](int32_t fracSpread) {
        const int32_t wl = rng() % 3 == 0 ? 64 : 1 + static_cast<int32_t>(rng() % 64);
        const int32_t sgn = wl > 1 ? static_cast<int32_t>(rng() % 2) : 0;
        const int32_t fl = static_cast<int32_t>(rng() % (2 * fracSpread + 1)) - fracSpread;
        return WordFormat{wl, fl, sgn};
    };
    auto value = [&](const WordFormat& f) {
        switch (rng() % 6) {
        case 0: return uint64_t{0};
        case 1: return cg_wrap64(1, f.wl, f.sgn);
        case 2: return cg_wrap64(f.sgn ? uint64_t{1} << (f.wl - 1) : ~uint64_t{0}, f.wl, f.sgn);  // most negative / largest
        case 3: return cg_wrap64(f.sgn ? (uint64_t{1} << (f.wl - 1)) - 1 : 1, f.wl, f.sgn);      // largest positive
        case 4: return cg_wrap64(~uint64_t{0}, f.wl, f.sgn);                                       // -1 or all ones
        default: return cg_wrap64(rng(), f.wl, f.sgn);
        }
    };
    int wide = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        // fraction lengths mostly close, sometimes up to 180 bits apart
        const int32_t spread = trial % 4 == 0 ? 90 : 4;
        const WordFormat a = format(spread), b = format(spread), t = format(spread);
        const int op = static_cast<int>(rng() % 3) - 1;
        if (meeting(a, b, op <= 0).wl > 256) continue;  // refused by the generator
        wide += meeting(a, b, op <= 0).wl > 127;
        const uint64_t x = value(a), y = value(b);
        for (int32_t rnd = 0; rnd <= 6; ++rnd)
            for (int32_t ovf = 0; ovf <= 1; ++ovf)
                ASSERT_EQ(wordSum(x, a, op, y, b, t, rnd, ovf), referenceSum(x, a, op, y, b, t, rnd, ovf))
                    << text(a) << " " << x << (op > 0 ? " + " : " - ") << text(b) << " " << y << " into " << text(t) << ", rounding "
                    << rnd << ", overflow " << ovf;
    }
    EXPECT_GT(wide, 1000);  // beyond 128 bits often enough
}

// Carries across every word: the sum of 256-bit values as 128-bit carries
// would give it.
TEST(WordSums, CarriesCrossEveryWord)
{
    std::mt19937_64 rng(7);
    for (int trial = 0; trial < 20000; ++trial) {
        cg_i256 a, b, want;
        for (int i = 0; i < 4; ++i) {
            a.w[i] = trial % 3 == 0 ? ~uint64_t{0} - rng() % 2 : rng();
            b.w[i] = trial % 5 == 0 ? rng() % 2 : rng();
        }
        uint64_t carry = 0;
        for (int i = 0; i < 4; ++i) {
            const cg_u128 s = static_cast<cg_u128>(a.w[i]) + b.w[i] + carry;
            want.w[i] = static_cast<uint64_t>(s);
            carry = static_cast<uint64_t>(s >> 64);
        }
        const cg_i256 got = cg_w_add(a, b);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(got.w[i], want.w[i]) << "trial " << trial << " word " << i;
        const cg_i256 back = cg_w_sub(got, b);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(back.w[i], a.w[i]) << "trial " << trial << " word " << i;
    }
}

// Worked by hand: 64-bit extremes, a rounding that carries into the 65th
// bit, a shift far beyond 256 bits.
TEST(WordSums, HandWorkedResults)
{
    const uint64_t max = INT64_MAX, min = static_cast<uint64_t>(INT64_MIN);
    const WordFormat s64{64, 0, 1}, u64{64, 0, 0}, s16q10{16, 10, 1};
    // 2^63 - 1 + 1: saturates to 2^63 - 1, wraps to -2^63
    EXPECT_EQ(wordSum(max, s64, 1, 1, s64, s64, 3, 1), max);
    EXPECT_EQ(wordSum(max, s64, 1, 1, s64, s64, 3, 0), min);
    // -(-2^63): 2^63 - 1 saturated, -2^63 wrapped; into unsigned 64 bits exactly 2^63
    EXPECT_EQ(wordSum(0, s64, 0, min, s64, s64, 3, 1), max);
    EXPECT_EQ(wordSum(0, s64, 0, min, s64, s64, 3, 0), min);
    EXPECT_EQ(wordSum(0, s64, 0, min, s64, u64, 3, 1), uint64_t{1} << 63);
    // (2^64 - 1) + (2^64 - 1) = 2^65 - 2: saturates to 2^64 - 1, wraps to 2^64 - 2
    EXPECT_EQ(wordSum(~uint64_t{0}, u64, 1, ~uint64_t{0}, u64, u64, 3, 1), ~uint64_t{0});
    EXPECT_EQ(wordSum(~uint64_t{0}, u64, 1, ~uint64_t{0}, u64, u64, 3, 0), ~uint64_t{0} - 1);
    // 0 - 1 into unsigned 64 bits: 0 saturated, 2^64 - 1 wrapped
    EXPECT_EQ(wordSum(0, u64, -1, 1, u64, u64, 3, 1), 0u);
    EXPECT_EQ(wordSum(0, u64, -1, 1, u64, u64, 3, 0), ~uint64_t{0});
    // 2^63 - 1 + 1.5 (stored 1536 at 10 fraction bits) = 2^63 + 0.5: floor
    // 2^63 saturates; nearest 2^63 + 1 wraps to -2^63 + 1
    EXPECT_EQ(wordSum(max, s64, 1, 1536, s16q10, s64, 3, 1), max);
    EXPECT_EQ(wordSum(max, s64, 1, 1536, s16q10, s64, 1, 0), min + 1);
    // 5 - 2^-150 (a 215-bit exact sum): floor 4, ceiling 5
    const WordFormat far{16, 150, 1};
    EXPECT_EQ(wordSum(5, s64, -1, 1, far, s64, 3, 1), 4u);
    EXPECT_EQ(wordSum(5, s64, -1, 1, far, s64, 2, 1), 5u);
    // a quantisation 300 bits up of a nonzero value: beyond every format
    const cg_i256 one = cg_w_from64(1, 0), minusOne = cg_w_from64(~uint64_t{0}, 1);
    EXPECT_EQ(cg_w_quant64(one, 0, 300, 64, 1, 3, 1), max);
    EXPECT_EQ(cg_w_quant64(minusOne, 0, 300, 64, 1, 3, 1), min);
    EXPECT_EQ(cg_w_quant64(one, 0, 300, 64, 1, 3, 0), 0u);
    // and 300 bits down: below one half of the unit
    EXPECT_EQ(cg_w_quant64(one, 300, 0, 64, 1, 1, 1), 0u);
    EXPECT_EQ(cg_w_quant64(one, 300, 0, 64, 1, 2, 1), 1u);
    EXPECT_EQ(cg_w_quant64(minusOne, 300, 0, 64, 1, 3, 1), ~uint64_t{0});
}

}  // namespace
