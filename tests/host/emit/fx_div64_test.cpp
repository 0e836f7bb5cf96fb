// The fixed-point division of formats of at most 64 bits, which generated
// code uses without a 128-bit type, gives the stored integers of the 128-bit
// division for every rounding and overflow mode: random formats and values,
// zero divisors, the extremes of each format, quotients far beyond the
// result and far below its unit.
#include <codegen/cg_runtime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

struct Format {
    int32_t wl, fl, sgn;
};

// A stored integer of the format: its 64-bit pattern, sign-extended.
uint64_t storedOf(uint64_t bits, const Format& f) { return cg_wrap64(bits, f.wl, f.sgn); }

cg_i128 as128(uint64_t pattern, const Format& f)
{
    return f.sgn ? static_cast<cg_i128>(static_cast<int64_t>(pattern)) : static_cast<cg_i128>(pattern);
}

void expectSameQuotient(uint64_t n, const Format& fn, uint64_t d, const Format& fd, const Format& fq, int32_t rnd, int32_t ovf)
{
    const uint64_t got = cg_fx_div64(n, fn.sgn, fn.fl, d, fd.sgn, fd.fl, fq.fl, fq.wl, fq.sgn, rnd, ovf);
    const cg_i128 want = cg_fx_divx(as128(n, fn), 0, fn.fl, as128(d, fd), 0, fd.fl, fq.fl, fq.wl, fq.sgn, rnd, ovf);
    ASSERT_EQ(got, static_cast<uint64_t>(want))
        << "n " << n << " (" << fn.wl << "," << fn.fl << "," << fn.sgn << ") d " << d << " (" << fd.wl << "," << fd.fl << ","
        << fd.sgn << ") q (" << fq.wl << "," << fq.fl << "," << fq.sgn << ") rounding " << rnd << " overflow " << ovf;
}

TEST(FixedDivision64, EqualsThe128BitDivision)
{
    std::mt19937_64 rng(20261215);
    auto format = [&]() {
        const int32_t wl = 1 + static_cast<int32_t>(rng() % 64);
        const int32_t sgn = wl > 1 ? static_cast<int32_t>(rng() % 2) : 0;
        const int32_t fl = static_cast<int32_t>(rng() % 97) - 32;
        return Format{wl, fl, sgn};
    };
    auto value = [&](const Format& f) {
        switch (rng() % 6) {
        case 0: return storedOf(0, f);
        case 1: return storedOf(1, f);
        case 2: return storedOf(f.sgn ? (uint64_t)1 << (f.wl - 1) : ~(uint64_t)0, f);        // most negative / largest
        case 3: return storedOf(f.sgn ? ((uint64_t)1 << (f.wl - 1)) - 1 : (uint64_t)1, f);  // largest positive
        case 4: return storedOf(~(uint64_t)0, f);                                            // -1 or all ones
        default: return storedOf(rng(), f);
        }
    };
    for (int trial = 0; trial < 15000; ++trial) {
        const Format fn = format(), fd = format(), fq = format();
        const uint64_t n = value(fn), d = value(fd);
        for (int32_t rnd = 0; rnd <= 6; ++rnd)
            for (int32_t ovf = 0; ovf <= 1; ++ovf) expectSameQuotient(n, fn, d, fd, fq, rnd, ovf);
    }
}

TEST(FixedDivision64, HandWorkedQuotients)
{
    const Format s16q8{16, 8, 1}, s18q10{18, 10, 1}, s20q12{20, 12, 1};
    // 1.5 / 0.5 = 3 in Q12: 12288
    EXPECT_EQ(cg_fx_div64(384, 1, 8, 512, 1, 10, 12, 20, 1, 3, 1), 12288u);
    // -1 / 3 in Q8, toward zero: -85 (0.33203125); floor: -86
    EXPECT_EQ(static_cast<int64_t>(cg_fx_div64(storedOf(static_cast<uint64_t>(-256), s16q8), 1, 8, 768, 1, 8, 8, 16, 1, 0, 1)), -85);
    EXPECT_EQ(static_cast<int64_t>(cg_fx_div64(storedOf(static_cast<uint64_t>(-256), s16q8), 1, 8, 768, 1, 8, 8, 16, 1, 3, 1)), -86);
    // 100 / 0.001 saturates a signed 20-bit result; wraps without saturation
    EXPECT_EQ(cg_fx_div64(25600, 1, 8, 1, 1, 10, 12, 20, 1, 0, 1), (uint64_t{1} << 19) - 1);
    expectSameQuotient(25600, s16q8, 1, s18q10, s20q12, 0, 0);
    // zero divisor: by the numerator's sign; 0 / 0 = 0
    EXPECT_EQ(cg_fx_div64(5, 1, 8, 0, 1, 8, 8, 16, 1, 0, 0), 32767u);
    EXPECT_EQ(static_cast<int64_t>(cg_fx_div64(storedOf(static_cast<uint64_t>(-5), s16q8), 1, 8, 0, 1, 8, 8, 16, 1, 0, 0)), -32768);
    EXPECT_EQ(cg_fx_div64(0, 1, 8, 0, 1, 8, 8, 16, 1, 0, 0), 0u);
}

}  // namespace
