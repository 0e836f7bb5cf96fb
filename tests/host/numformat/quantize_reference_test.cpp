// The multiprecision quantiser and the 128-bit kernel against the rational
// model, exhaustively on small values and randomly on wide ones.
#include <gtest/gtest.h>

#include <random>

#include "RationalReference.h"
#include "numformat/Quantize.h"
#include "numformat/QuantizeKernel.h"
#include "numformat/Storage.h"

namespace {

using numformat::BigInt;
using numformat::FixptFormat;

fixref::Format ref(const FixptFormat& f)
{
    return {f.isSigned, f.wordLength, f.fracLength};
}

// These checks do not stop the caller, so the random loops below ask HasFailure themselves after
// each case.
void expectSame(const fixref::Result& want, const numformat::Quantized& got, const char* what)
{
    EXPECT_EQ(want.stored, got.stored) << what;
    EXPECT_EQ(want.overflow, got.overflow) << what;
    EXPECT_EQ(want.inexact, got.inexact) << what;
}

TEST(QuantizeReference, ExhaustiveSmallMantissasEveryCode)
{
    // The formats include a negative fraction length, {false, 5, -1} with steps of 2 up to 62, and
    // one longer than the word, {true, 6, 7}, which covers only -32/128 to 31/128.
    const FixptFormat formats[] = {{true, 4, 0}, {true, 4, 2}, {false, 4, 0}, {false, 5, -1}, {true, 6, 7}};
    for (const FixptFormat& f : formats) {
        for (int mantFrac : {-1, 0, 2, 3}) {
            for (int mant = -100; mant < 100; ++mant) {
                const fixref::Rational x = fixref::value(mant, mantFrac);
                for (int rnd = 0; rnd <= 6; ++rnd) {
                    for (int ovf = 0; ovf <= 1; ++ovf) {
                        const fixref::Result want = fixref::quantize(x, ref(f), rnd, ovf);
                        const numformat::Quantized got =
                            numformat::quantize(BigInt(mant), mantFrac, f, static_cast<fxpModeRounding_tag>(rnd),
                                                static_cast<fxpModeOverflow_tag>(ovf));
                        expectSame(want, got, "multiprecision");
                        // The flags are passed in by address, so each call gets a fresh variable
                        // starting at 0; a bit left from an earlier case could otherwise hide a
                        // wrong result.
                        unsigned events = 0;
                        const __int128 fast = nfQuantizeI128(mant, mantFrac, f.isSigned, f.wordLength,
                                                             f.fracLength, rnd, ovf, &events);
                        // The kernel returns a bare 128-bit integer; the format tells toBigInt how
                        // to read it.
                        EXPECT_EQ(want.stored, numformat::toBigInt(fast, f));
                        EXPECT_EQ(want.overflow, (events & NF_EVENT_OVERFLOW) != 0);
                        // ASSERT ends the test at the first wrong flag, as the loops run through 5
                        // * 4 * 200 * 7 * 2 = 56000 combinations.
                        ASSERT_EQ(want.inexact, (events & NF_EVENT_INEXACT) != 0)
                            << mant << " frac " << mantFrac << " rnd " << rnd << " ovf " << ovf;
                    }
                }
            }
        }
    }
}

__int128 randomI128(std::mt19937_64& gen, int bits)
{
    // A value of about `bits` significant bits, either sign.
    unsigned __int128 u = (static_cast<unsigned __int128>(gen()) << 64) | gen();
    // Below 128 bits the mask keeps values from 0 to 2^bits - 1, so 8 bits give 0 to 255. At 128
    // the whole pattern is used, sign bit included; the test also avoids a shift by 128, which is
    // undefined.
    if (bits < 128) u &= (static_cast<unsigned __int128>(1) << bits) - 1;
    return static_cast<__int128>(u);
}

TEST(QuantizeReference, KernelOnWideMantissasAndExtremeShifts)
{
    std::mt19937_64 gen(11);
    // The mantissa's fraction length reaches 140 either way and the format's, a quarter of a draw,
    // reaches 35. The shift between them can thus be up to 175 places, more than the 128 bits of
    // the mantissa.
    std::uniform_int_distribution<int> bitsDist(1, 128), wlDist(1, 64), fracDist(-140, 140), codeDist(0, 6);
    for (int i = 0; i < 8000; ++i) {
        const __int128 mant = randomI128(gen, bitsDist(gen));
        const int mantFrac = fracDist(gen);
        const FixptFormat f{(gen() & 1) != 0, wlDist(gen), fracDist(gen) / 4};
        const int rnd = codeDist(gen);
        const int ovf = static_cast<int>(gen() & 1);
        // {true, 128, 0} reads the mantissa as a plain signed integer.
        const BigInt bigMant = numformat::toBigInt(mant, {true, 128, 0});
        const fixref::Result want = fixref::quantize(fixref::value(bigMant, mantFrac), ref(f), rnd, ovf);
        unsigned events = 0;
        const __int128 got = nfQuantizeI128(mant, mantFrac, f.isSigned, f.wordLength, f.fracLength, rnd, ovf, &events);
        // The index identifies the failing case, and the fixed seed brings the same sequence back
        // on the next run.
        ASSERT_EQ(want.stored, numformat::toBigInt(got, f)) << i;
        ASSERT_EQ(want.overflow, (events & NF_EVENT_OVERFLOW) != 0) << i;
        ASSERT_EQ(want.inexact, (events & NF_EVENT_INEXACT) != 0) << i;
    }
}

TEST(QuantizeReference, KernelAtTheMostNegativeMantissa)
{
    // -2^127 has no positive counterpart in 128 bits, so a kernel that simply negated it would
    // overflow. The bit is set in an unsigned value and then converted.
    const auto most = static_cast<__int128>(static_cast<unsigned __int128>(1) << 127);
    // The four shifts give -2, -1, -0.5 and -0.25. The third is a tie, where the rounding codes
    // differ: nearest with ties away gives -1, nearest with ties to even gives 0.
    for (int shift : {126, 127, 128, 129}) {
        for (int rnd = 0; rnd <= 6; ++rnd) {
            unsigned events = 0;
            const __int128 got = nfQuantizeI128(most, shift, true, 8, 0, rnd, 1, &events);
            const fixref::Result want =
                fixref::quantize(fixref::value(-fixref::pow2(127), shift), {true, 8, 0}, rnd, 1);
            EXPECT_EQ(want.stored, numformat::toBigInt(got, {true, 8, 0})) << shift << " " << rnd;
        }
    }
}

// Only the multiprecision quantiser is tested here, because these mantissas can exceed the 128
// bits that the kernel accepts.
TEST(QuantizeReference, MultiprecisionOnWideFormats)
{
    std::mt19937_64 gen(5);
    std::uniform_int_distribution<int> wlDist(60, 128), fracDist(-40, 200), codeDist(0, 6);
    for (int i = 0; i < 5000; ++i) {
        BigInt mant = numformat::toBigInt(randomI128(gen, 128), {true, 128, 0});
        mant *= numformat::toBigInt(randomI128(gen, 100), {true, 128, 0});  // up to 228 bits
        const int mantFrac = fracDist(gen);
        const FixptFormat f{(gen() & 1) != 0, wlDist(gen), fracDist(gen) / 2};
        const int rnd = codeDist(gen);
        const int ovf = static_cast<int>(gen() & 1);
        const fixref::Result want = fixref::quantize(fixref::value(mant, mantFrac), ref(f), rnd, ovf);
        expectSame(want,
                   numformat::quantize(mant, mantFrac, f, static_cast<fxpModeRounding_tag>(rnd),
                                       static_cast<fxpModeOverflow_tag>(ovf)),
                   "wide");
        // Leaving at the first failing case keeps one fault from being reported thousands of
        // times.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(QuantizeReference, QuotientsAndZeroDivisors)
{
    std::mt19937_64 gen(9);
    std::uniform_int_distribution<int> wlDist(2, 128), fracDist(-20, 60), codeDist(0, 6);
    for (int i = 0; i < 5000; ++i) {
        const FixptFormat f{(gen() & 1) != 0, wlDist(gen), fracDist(gen)};
        const BigInt num = numformat::toBigInt(randomI128(gen, 1 + static_cast<int>(gen() % 128)), {true, 128, 0});
        BigInt den = numformat::toBigInt(randomI128(gen, 1 + static_cast<int>(gen() % 70)), {true, 128, 0});
        // Each tenth divisor is set to zero on purpose. A random one can be zero too, since a
        // one-bit draw gives 0 or 1, so the check below looks at den and not at i.
        if (i % 10 == 0) den = 0;
        const int numFrac = fracDist(gen), denFrac = fracDist(gen);
        const int rnd = codeDist(gen);
        const int ovf = static_cast<int>(gen() & 1);
        const numformat::Quantized got =
            numformat::quantizeQuotient(num, numFrac, den, denFrac, f, static_cast<fxpModeRounding_tag>(rnd),
                                        static_cast<fxpModeOverflow_tag>(ovf));
        // The rational model cannot divide by zero, so the rule is written out here: a positive
        // numerator gives the largest stored value, a negative one the smallest, and 0/0 gives 0.
        // The overflow flag is set in all three cases, and the result is the same whether ovf asks
        // for wrapping or saturation.
        if (den == 0) {
            const BigInt want = num > 0 ? fixref::maxOf(ref(f)) : (num < 0 ? fixref::minOf(ref(f)) : BigInt(0));
            ASSERT_EQ(want, got.stored);
            ASSERT_TRUE(got.overflow);
            continue;
        }
        // The model forms the quotient exactly and rounds it once, so the library must take the
        // remainder of its division into account both for the rounding and for the inexact flag.
        const fixref::Result want =
            fixref::quantize(fixref::value(num, numFrac) / fixref::value(den, denFrac), ref(f), rnd, ovf);
        expectSame(want, got, "quotient");
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(QuantizeReference, ToDoubleRoundsToNearestEven)
{
    // 2^53 + 1 lies halfway between two doubles: ties to even gives 2^53.
    const BigInt tie = (BigInt(1) << 53) + 1;
    EXPECT_EQ(std::ldexp(1.0, 53), numformat::toDouble(tie, 0));
    // This tie goes up where the one above goes down, so neither truncation nor rounding ties
    // upward would pass both.
    EXPECT_EQ(std::ldexp(1.0, 53) + 4, numformat::toDouble(tie + 2, 0));  // 2^53+3 -> 2^53+4
    // The fraction length divides by a power of two, -3 / 2^3 = -0.375, and a negative one
    // multiplies, 3 * 2^5 = 96.
    EXPECT_EQ(-0.375, numformat::toDouble(BigInt(-3), 3));
    EXPECT_EQ(96.0, numformat::toDouble(BigInt(3), -5));
}

}  // namespace
