// The arithmetic helpers of generated code against the fixed-point core:
// requantisation (up to 128-bit targets, 256-bit sources), conversion from
// floating point and division, over every rounding and overflow code.
#include <codegen/cg_runtime.h>
#include <numformat/Quantize.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using numformat::BigInt;

// The magnitude is formed in unsigned arithmetic because -v would overflow for -2^127, whereas 0 -
// (cg_u128)v gives exactly 2^127. It is then handed over in two 64-bit halves and the sign is put
// back at the end.
BigInt toBig(cg_i128 v)
{
    bool neg = v < 0;
    cg_u128 m = neg ? (cg_u128)0 - (cg_u128)v : (cg_u128)v;
    BigInt b = BigInt(static_cast<uint64_t>(m >> 64));
    b = (b << 64) + BigInt(static_cast<uint64_t>(m));
    return neg ? BigInt(-b) : b;
}

// Reads the bits as an unsigned number: all ones give 2^128 - 1 here, where the signed toBig()
// gives -1.
BigInt toBigU(cg_u128 m)
{
    BigInt b = BigInt(static_cast<uint64_t>(m >> 64));
    return (b << 64) + BigInt(static_cast<uint64_t>(m));
}

// a stored integer of a wl-bit format (the bit pattern for unsigned 128 bits)
BigInt toBigFx(cg_i128 v, int wl, bool sgn) { return (!sgn && wl == 128) ? toBigU((cg_u128)v) : toBig(v); }

// Joins the four words from w[3], the most significant, down to w[0] as an unsigned number, then
// subtracts 2^256 if the sign bit is set. All ones read as 2^256 - 1 and so become -1.
BigInt toBig(const cg_i256& v)
{
    BigInt b = 0;
    for (int i = 3; i >= 0; --i) b = (b << 64) + BigInt(v.w[i]);
    if (cg_w_isneg(v)) b -= BigInt(1) << 256;
    return b;
}

// a signed value of about `bits` significant bits
cg_i128 randomValue(std::mt19937_64& rng, int bits)
{
    cg_u128 m = ((cg_u128)rng() << 64) | rng();
    // For 3 bits the magnitude is 0 to 7 and the result -7 to 7. From 127 bits up just the top bit
    // is cleared, so the cast stays non-negative and the negation cannot overflow; -2^127 is
    // therefore never drawn, and tests that need it add it themselves.
    if (bits < 127) m &= ((cg_u128)1 << bits) - 1;
    else m &= ~(cg_u128)0 >> 1;
    return (rng() & 1) ? -(cg_i128)m : (cg_i128)m;
}

TEST(CgRuntime, RequantisationMatchesTheFixedPointCore)
{
    std::mt19937_64 rng(7);
    for (int n = 0; n < 4000; ++n) {
        // Word lengths run from 1 to 128. A one-bit format is always taken as unsigned, since a
        // signed one would have no bit besides the sign.
        const int wl = 1 + static_cast<int>(rng() % 128);
        const bool sgn = wl > 1 ? (rng() & 1) != 0 : false;
        // Both fraction lengths run from -50 to 149, so the rescaling goes in either direction and
        // by up to 199 bits.
        const int fsrc = static_cast<int>(rng() % 200) - 50, fdst = static_cast<int>(rng() % 200) - 50;
        const cg_i128 v = randomValue(rng, 1 + static_cast<int>(rng() % 126));
        // The rounding code changes with each n and the overflow code every seven, so any 14
        // successive cases cover all the pairs: n = 9 gives rounding 2 and overflow 1.
        const int r = static_cast<int>(n % 7), ovf = static_cast<int>((n / 7) % 2);
        numformat::FixptFormat f{sgn, wl, fdst};
        BigInt want = numformat::quantize(toBig(v), fsrc, f, static_cast<fxpModeRounding_tag>(r), static_cast<fxpModeOverflow_tag>(ovf)).stored;
        // An unsigned 128-bit result comes back in a signed cg_i128, so values from 2^127 up look
        // negative; toBigFx() reads them as a bit pattern before comparing.
        ASSERT_EQ(toBigFx(cg_fx_quant(v, fsrc, fdst, wl, sgn, r, ovf), wl, sgn), want)
            << "wl " << wl << " signed " << sgn << " " << fsrc << "->" << fdst << " rounding " << r << " overflow " << ovf;
    }
}

TEST(CgRuntime, WideRequantisationMatchesTheFixedPointCore)
{
    std::mt19937_64 rng(11);
    for (int n = 0; n < 3000; ++n) {
        const int wl = 2 + static_cast<int>(rng() % 127);
        const int fsrc = static_cast<int>(rng() % 300), fdst = static_cast<int>(rng() % 200) - 40;
        // Each factor has at most 126 magnitude bits, so the product stays below 2^252 in size and
        // fits a signed 256-bit value.
        const cg_i256 v = cg_w_mul(cg_w_from128(randomValue(rng, 1 + static_cast<int>(rng() % 126))),
                                   cg_w_from128(randomValue(rng, 1 + static_cast<int>(rng() % 126))));
        const int r = static_cast<int>(n % 7), ovf = static_cast<int>((n / 7) % 2);
        numformat::FixptFormat f{true, wl, fdst};
        BigInt want = numformat::quantize(toBig(v), fsrc, f, static_cast<fxpModeRounding_tag>(r), static_cast<fxpModeOverflow_tag>(ovf)).stored;
        // The targets are all signed here, so plain toBig() is enough, even at 128 bits.
        ASSERT_EQ(toBig(cg_w_quant(v, fsrc, fdst, wl, 1, r, ovf)), want)
            << "wl " << wl << " " << fsrc << "->" << fdst << " rounding " << r << " overflow " << ovf;
        // The unrounded 256-bit source also serves to check the conversion to double, which must
        // be equal exactly, not just close.
        ASSERT_EQ(cg_w_2d(v, fsrc), numformat::toDouble(toBig(v), fsrc)) << n;
    }
}

TEST(CgRuntime, ConversionFromFloatingPointMatchesTheFixedPointCore)
{
    // Besides the non-finite values: 5e-324 is the smallest subnormal, 3.0e9 lies between the
    // signed and unsigned 32-bit maxima, and -2147483648.5 is half a unit below the signed 32-bit
    // minimum.
    const double specials[] = {NAN, INFINITY, -INFINITY, 0.0, -0.0, 0.49999, -2.5, 1e300, -1e300, 5e-324, 3.0e9, -2147483648.5};
    std::mt19937_64 rng(3);
    for (int n = 0; n < 3000; ++n) {
        const int wl = 1 + static_cast<int>(rng() % 128);
        const bool sgn = wl > 1 ? (rng() & 1) != 0 : false;
        const int fl = static_cast<int>(rng() % 120) - 40;
        // The first twelve cases take the special values, each with a random format. The others
        // scale a random 64-bit integer by 2^-100 to 2^39, which reaches from far below a format's
        // last bit to far above its range.
        double x = n < static_cast<int>(std::size(specials)) ? specials[n]
                                                              : std::ldexp(static_cast<double>(static_cast<int64_t>(rng())), static_cast<int>(rng() % 140) - 100);
        numformat::FixptFormat f{sgn, wl, fl};
        ASSERT_EQ(toBigFx(cg_d2fx(x, fl, wl, sgn), wl, sgn), numformat::convertFromFloat(x, f).stored) << x << " wl " << wl << " fl " << fl;
    }
}

TEST(CgRuntime, DivisionMatchesTheFixedPointCore)
{
    std::mt19937_64 rng(5);
    for (int n = 0; n < 3000; ++n) {
        const int wl = 2 + static_cast<int>(rng() % 127);
        const bool sgn = (rng() & 1) != 0;
        const cg_i128 a = randomValue(rng, 1 + static_cast<int>(rng() % 120));
        // Each fiftieth divisor, starting with the first, is zero, so the helper must also agree
        // with the core on what division by zero yields.
        const cg_i128 b = n % 50 == 0 ? 0 : randomValue(rng, 1 + static_cast<int>(rng() % 120));
        const int fa = static_cast<int>(rng() % 200) - 40, fb = static_cast<int>(rng() % 200) - 40, fq = static_cast<int>(rng() % 200) - 40;
        const int r = static_cast<int>(n % 7), ovf = static_cast<int>((n / 7) % 2);
        numformat::FixptFormat f{sgn, wl, fq};
        // The core takes the exact operands with their fraction lengths and rounds the quotient
        // once, straight into the target. A helper that rounded an intermediate quotient first
        // could differ in the last bit.
        BigInt want = numformat::quantizeQuotient(toBig(a), fa, toBig(b), fb, f, static_cast<fxpModeRounding_tag>(r),
                                                  static_cast<fxpModeOverflow_tag>(ovf)).stored;
        ASSERT_EQ(toBigFx(cg_fx_div(a, fa, b, fb, fq, wl, sgn, r, ovf), wl, sgn), want)
            << "case " << n << " wl " << wl << " rounding " << r << " overflow " << ovf;
    }
}

// Division of 256-bit intermediates: products of two 128-bit values, the
// extremes -2^255 and 2^255 - 1 among them, far fraction lengths both ways.
TEST(CgRuntime, WideDivisionMatchesTheFixedPointCore)
{
    std::mt19937_64 rng(17);
    const cg_i256 top = cg_w_shl(cg_w_from128(1), 255);  // -2^255
    // Arithmetic wraps at 256 bits: one below -2^255 is 2^255 - 1, and one above it is -(2^255 -
    // 1). The zero at index 3 doubles as the zero divisor.
    const cg_i256 extremes[] = {top, cg_w_sub(top, cg_w_from128(1)), cg_w_add(top, cg_w_from128(1)), cg_w_from128(0)};
    for (int n = 0; n < 2000; ++n) {
        auto draw = [&](int k) {
            if (k < 4) return extremes[k];
            // With factors of up to 127 bits the product stays under 2^254 in size, so it never
            // reaches the extremes; those come from the table.
            return cg_w_mul(cg_w_from128(randomValue(rng, 1 + static_cast<int>(rng() % 127))),
                            cg_w_from128(randomValue(rng, 1 + static_cast<int>(rng() % 127))));
        };
        // The first 16 cases pair each extreme with each other one: n = 6 takes a from index 2 and
        // b from index 1, and n = 12 to 15 divide by zero. After that a is always a product, and b
        // is too except for a zero at each multiple of 40.
        const cg_i256 a = draw(n < 16 ? n % 4 : 4), b = draw(n < 16 ? n / 4 : (n % 40 == 0 ? 3 : 4));
        const int wl = 2 + static_cast<int>(rng() % 127);
        const bool sgn = (rng() & 1) != 0;
        const int fa = static_cast<int>(rng() % 600) - 300, fb = static_cast<int>(rng() % 600) - 300,
                  fq = static_cast<int>(rng() % 400) - 200;
        const int r = static_cast<int>(n % 7), ovf = static_cast<int>((n / 7) % 2);
        numformat::FixptFormat f{sgn, wl, fq};
        BigInt want = numformat::quantizeQuotient(toBig(a), fa, toBig(b), fb, f, static_cast<fxpModeRounding_tag>(r),
                                                  static_cast<fxpModeOverflow_tag>(ovf)).stored;
        // This wide variant still returns its quotient as a 128-bit stored value, so the same
        // bit-pattern reading applies.
        ASSERT_EQ(toBigFx(cg_fx_divw(a, fa, b, fb, fq, wl, sgn, r, ovf), wl, sgn), want)
            << "case " << n << " wl " << wl << " fractions " << fa << " " << fb << " " << fq << " rounding " << r
            << " overflow " << ovf;
    }
}

// The parts of a complex quotient of 128-bit values, formed exactly: the
// most negative values make sums of 2^255 that no signed 256-bit value holds.
TEST(CgRuntime, ComplexDivisionMatchesTheFixedPointCore)
{
    std::mt19937_64 rng(19);
    // -2^127 is built as -(2^127 - 1) - 1, because 2^127 itself is no signed 128-bit value.
    const cg_i128 lo = -(cg_i128)(~(cg_u128)0 >> 1) - 1;
    for (int n = 0; n < 2000; ++n) {
        auto draw = [&](int k) { return k == 0 ? lo : (k == 1 ? -lo - 1 : randomValue(rng, 1 + static_cast<int>(rng() % 127))); };
        // For the first 64 cases the bits of n choose the operands: bits 1, 2, 4 and 8 put the
        // most negative value into a, b, c and d, so k = 5 sets a and c. The value 64 has none of
        // the tested bits set, which leaves the later operands random.
        const int k = n < 64 ? n : 64;
        const cg_i128 a = draw(k & 1 ? 0 : 2), b = draw(k & 2 ? 0 : 2), c = draw(k & 4 ? 0 : (k & 16 ? 1 : 2)),
                      d = n % 30 == 0 ? 0 : draw(k & 8 ? 0 : (k & 32 ? 1 : 2));
        const int wl = 2 + static_cast<int>(rng() % 127);
        const bool sgn = (rng() & 1) != 0;
        const int fa = static_cast<int>(rng() % 300) - 150, fc = static_cast<int>(rng() % 300) - 150,
                  fq = static_cast<int>(rng() % 300) - 150;
        const int r = static_cast<int>(n % 7), ovf = static_cast<int>((n / 7) % 2);
        numformat::FixptFormat f{sgn, wl, fq};
        const BigInt A = toBig(a), B = toBig(b), C = toBig(c), D = toBig(d);
        const BigInt den = C * C + D * D;
        // From (a + ib)(c - id): the real numerator is ac + bd, the imaginary one bc - ad, both
        // over c² + d². With all four operands at -2^127 the real numerator is 2^254 + 2^254 =
        // 2^255.
        const BigInt nums[2] = {A * C + B * D, B * C - A * D};
        for (int part = 0; part < 2; ++part) {
            // A product's fraction lengths add, so the numerators carry fa + fc and the
            // denominator 2 * fc. Part 0 is the real quotient and part 1 the imaginary one.
            BigInt want = numformat::quantizeQuotient(nums[part], fa + fc, den, 2 * fc, f, static_cast<fxpModeRounding_tag>(r),
                                                      static_cast<fxpModeOverflow_tag>(ovf)).stored;
            ASSERT_EQ(toBigFx(cg_fx_cdiv(a, b, fa, c, d, fc, part, fq, wl, sgn, r, ovf), wl, sgn), want)
                << "case " << n << " part " << part << " wl " << wl << " rounding " << r << " overflow " << ovf;
        }
    }
}

// Unsigned 128-bit sources (bit patterns, at and above 2^127 too):
// requantisation through 256 bits, division, conversion to double.
TEST(CgRuntime, Unsigned128SourcesMatchTheFixedPointCore)
{
    std::mt19937_64 rng(13);
    for (int n = 0; n < 3000; ++n) {
        // Two cases in three keep all 128 bits, about half of them at or above 2^127; the third is
        // shifted right by up to 127 to bring in small values.
        const cg_u128 a = (((cg_u128)rng() << 64) | rng()) >> (n % 3 == 0 ? rng() % 128 : 0);
        const cg_u128 b = n % 60 == 0 ? 0 : (((cg_u128)rng() << 64) | rng()) >> (rng() % 128);
        const int wl = 2 + static_cast<int>(rng() % 127);
        const bool sgn = (rng() & 1) != 0;
        const int fa = static_cast<int>(rng() % 200) - 40, fb = static_cast<int>(rng() % 200) - 40, fq = static_cast<int>(rng() % 200) - 40;
        const int r = static_cast<int>(n % 7), ovf = static_cast<int>((n / 7) % 2);
        const auto rm = static_cast<fxpModeRounding_tag>(r);
        const auto om = static_cast<fxpModeOverflow_tag>(ovf);
        numformat::FixptFormat f{sgn, wl, fq};
        // cg_w_fromu128() widens the source as unsigned, so a pattern with its top bit set stays a
        // large positive number instead of turning negative.
        ASSERT_EQ(toBigFx(cg_w_quant(cg_w_fromu128(a), fa, fq, wl, sgn, r, ovf), wl, sgn), numformat::quantize(toBigU(a), fa, f, rm, om).stored)
            << "case " << n;
        const bool bu = (n & 1) != 0;  // divisor unsigned 128 bits, or a signed value
        // For odd n the divisor is b's raw pattern and the flag marks it as unsigned. For even n,
        // b >> 1 is below 2^127 and so survives the cast, and bit 2 of n chooses the sign: n = 2
        // is negative, n = 4 positive.
        const cg_i128 bs = bu ? (cg_i128)b : (cg_i128)(b >> 1) * ((n & 2) ? -1 : 1);
        BigInt want = numformat::quantizeQuotient(toBigU(a), fa, bu ? toBigU(b) : toBig(bs), fb, f, rm, om).stored;
        ASSERT_EQ(toBigFx(cg_fx_divx((cg_i128)a, 1, fa, bs, bu, fb, fq, wl, sgn, r, ovf), wl, sgn), want) << "case " << n;
        ASSERT_EQ(cg_ufx2d(a, fa), numformat::toDouble(toBigU(a), fa)) << "case " << n;
    }
}

TEST(CgRuntime, IntegerDivisionShiftsAndAbsoluteValueAreDefinedEverywhere)
{
    // The true quotient 2^31 does not fit, and plain C leaves this division undefined; the helper
    // wraps back to the minimum, with remainder 0.
    EXPECT_EQ(cg_div_s32(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(cg_rem_s32(INT32_MIN, -1), 0);
    // A zero divisor gives 0 for the quotient, and for the remainder below as well.
    EXPECT_EQ(cg_div_s32(7, 0), 0);
    EXPECT_EQ(cg_rem_u32(7u, 0u), 0u);
    // The quotient is cut toward zero, -3.5 to -3, and the remainder keeps the dividend's sign: -3
    // * 2 - 1 = -7.
    EXPECT_EQ(cg_div_s32(-7, 2), -3);
    EXPECT_EQ(cg_rem_s32(-7, 2), -1);
    EXPECT_EQ(static_cast<int>(cg_shl(1, 31, 32, 1)), INT32_MIN);
    // A count equal to the width or beyond it, undefined for C's own operators, shifts all bits
    // out: 0 here, and the sign fill -1 for the arithmetic right shift below.
    EXPECT_EQ(static_cast<int>(cg_shl(1, 32, 32, 1)), 0);
    EXPECT_EQ(static_cast<int>(cg_shra(-8, 99, 32, 1)), -1);
    // -8 is the pattern 0xfffffff8, whose top four bits are ones: 15.
    EXPECT_EQ(static_cast<int>(cg_shrl(-8, 28, 32, 1)), 15);
    EXPECT_EQ(static_cast<int>(cg_shrl(-8, 1, 8, 1)), 124);  // on the 8-bit pattern 0xf8
    // +2^31 has no signed 32-bit form, so the absolute value of the minimum wraps to the minimum
    // itself.
    EXPECT_EQ(static_cast<int>(cg_absfx(INT32_MIN, 32, 1)), INT32_MIN);
    EXPECT_EQ(static_cast<int>(cg_absfx(-5, 32, 1)), 5);
}

}  // namespace

namespace {

// The 64-bit helpers give the 128-bit helpers' results for every format of
// up to 64 bits (sources of up to 64 bits, signed or unsigned).
TEST(CgRuntime, SixtyFourBitHelpersMatchThe128BitOnes)
{
    std::mt19937_64 rng(11);
    auto source = [&](bool sgn, int wl) {
        // a stored integer of a wl-bit format, often near its ends
        uint64_t bits = rng();
        // About a quarter of the draws become all ones or a lone top bit. Read as signed 64-bit
        // numbers these are -1 and -2^63.
        if (rng() % 4 == 0) bits = (rng() & 1) ? ~(uint64_t)0 : ((uint64_t)1 << 63);
        return cg_wrap64(bits, wl, sgn ? 1 : 0);
    };
    for (int n = 0; n < 60000; ++n) {
        const int wls = 1 + static_cast<int>(rng() % 64), wl = 1 + static_cast<int>(rng() % 64);
        const bool ss = wls > 1 && (rng() & 1), sgn = wl > 1 && (rng() & 1);
        const int fsrc = static_cast<int>(rng() % 150) - 40, fdst = static_cast<int>(rng() % 150) - 40;
        const int r = static_cast<int>(n % 7), ovf = static_cast<int>((n / 7) % 2);
        const uint64_t bits = source(ss, wls);
        // The source must be widened by its own signedness: 64 one bits are -1 when signed but
        // 2^64 - 1 when unsigned.
        const cg_i128 v = ss ? (cg_i128)(int64_t)bits : (cg_i128)bits;
        // Targets have at most 64 bits, so the low half of the 128-bit result holds the whole
        // stored value and can be compared as a pattern.
        const uint64_t want = (uint64_t)cg_fx_quant(v, fsrc, fdst, wl, sgn, r, ovf);
        const uint64_t got = ss ? cg_fxq_s((int64_t)bits, fsrc, fdst, wl, sgn, r, ovf) : cg_fxq_u(bits, fsrc, fdst, wl, sgn, r, ovf);
        ASSERT_EQ(got, want) << "src " << (ss ? "s" : "u") << wls << " " << fsrc << " -> " << (sgn ? "s" : "u") << wl << " " << fdst
                             << " rnd " << r << " ovf " << ovf;
        // Counts run from -3 to 66, so negative counts and counts past the word length are
        // compared as well.
        const int64_t count = static_cast<int64_t>(rng() % 70) - 3;
        ASSERT_EQ(cg_shl64(bits, count, wls, ss), (uint64_t)cg_shl(v, count, wls, ss)) << wls << " << " << count;
        ASSERT_EQ(cg_shra64(bits, count, wls, ss), (uint64_t)cg_shra(v, count, wls, ss)) << wls << " >> " << count;
        ASSERT_EQ(cg_shrl64(bits, count, wls, ss), (uint64_t)cg_shrl(v, count, wls, ss)) << wls << " >>> " << count;
        ASSERT_EQ(cg_absfx64(bits, wls, ss), (uint64_t)cg_absfx(v, wls, ss)) << wls;
    }
    // Several values sit beside range ends: 127.99 and -128.5 at those of 8 bits, 4294967295.7
    // just past the unsigned 32-bit maximum, 9.3e18 just above 2^63 and 1.8e19 just below 2^64.
    const double xs[] = {0.0, -0.0, 0.49, -0.49, 1.5, -1.5, 1e300, -1e300, NAN, INFINITY, -INFINITY, 127.99, -128.5, 255.5,
                         4294967295.7, -2147483648.9, 9.3e18, 1.8e19, -9.3e18, 3.0e-5};
    for (double x : xs)
        for (int wl = 1; wl <= 64; ++wl)
            for (int fl : {-3, 0, 1, 7, 30}) {
                ASSERT_EQ((uint64_t)cg_d2sfx(x, fl, wl), (uint64_t)cg_d2fx(x, fl, wl, 1)) << x << " s" << wl << " " << fl;
                ASSERT_EQ(cg_d2ufx(x, fl, wl), (uint64_t)cg_d2fx(x, fl, wl, 0)) << x << " u" << wl << " " << fl;
            }
}

// The built-in integer conversions take C's own truncation once the values
// out of range are saturated: the same results as the scaled rule, at and
// next to every range end.
TEST(CgRuntime, BuiltInIntegerConversionsMatchTheScaledRule)
{
    std::vector<double> xs = {0.0, -0.0, 0.5, -0.5, -0.999, -1.0, -1.0000001, 1e300, -1e300, NAN, INFINITY, -INFINITY, 5e-324};
    for (int wl : {8, 16, 32}) {
        // The ends are those of the signed and the unsigned type: 128 and 256 for 8 bits.
        for (double end : {std::ldexp(1.0, wl - 1), std::ldexp(1.0, wl)}) {
            // Around 128 this gives 127.5, which truncates to 127, and 128.0, the first value out
            // of signed range. The 1e-9 steps stay distinct at the 16-bit ends but round back to
            // the end itself at 2^31 and 2^32, where doubles are spaced more widely.
            for (double d : {-1.5, -1.0, -0.5, -1e-9, 0.0, 1e-9, 0.5, 1.0}) {
                xs.push_back(end + d);
                xs.push_back(-end + d);
            }
        }
    }
    std::mt19937_64 rng(17);
    // Scaling by 2^-60 to 2^-21 gives sizes up to 2^42, so the values fall both inside and well
    // outside the 32-bit ranges.
    for (int n = 0; n < 20000; ++n) xs.push_back(std::ldexp(static_cast<double>(static_cast<int64_t>(rng())), static_cast<int>(rng() % 40) - 60));
    for (double x : xs) {
        // Fraction length 0 turns the scaled rule into a plain integer conversion. Its wider
        // result is cast to the target type before comparing, and the word length passed matches
        // that type.
        ASSERT_EQ(cg_d2s32(x), (int32_t)cg_d2sfx(x, 0, 32)) << x;
        ASSERT_EQ(cg_d2u32(x), (uint32_t)cg_d2ufx(x, 0, 32)) << x;
        ASSERT_EQ(cg_d2s16(x), (int16_t)cg_d2sfx(x, 0, 16)) << x;
        ASSERT_EQ(cg_d2u16(x), (uint16_t)cg_d2ufx(x, 0, 16)) << x;
        ASSERT_EQ(cg_d2s8(x), (int8_t)cg_d2sfx(x, 0, 8)) << x;
        ASSERT_EQ(cg_d2u8(x), (uint8_t)cg_d2ufx(x, 0, 8)) << x;
    }
}

}  // namespace
