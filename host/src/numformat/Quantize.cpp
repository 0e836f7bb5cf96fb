/*
 * Maps exact values, given as an integer mantissa and a fraction length, to stored fixed-point
 * integers and back to double in arbitrary precision. Quantising shifts the mantissa to the
 * target's fraction length, rounds its magnitude and then fits the result to the target range.
 * Quotients do the same after an integer division, and doubles are first split into an exact
 * mantissa. Rounding comes before the range check, so a value that rounds up past the limit is
 * still caught.
 */
#include "numformat/Quantize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace numformat {
namespace {

BigInt powerOfTwo(unsigned n)
{
    BigInt p = 1;
    p <<= n;
    return p;
}

// Index of the highest set bit of a nonzero magnitude.
long long highestBit(const BigInt& mag)
{
    return static_cast<long long>(boost::multiprecision::msb(mag));
}

// Wraps or saturates an integer into f's range.
void applyOverflow(BigInt& v, const FixptFormat& f, fxpModeOverflow_tag overflow, Quantized& out)
{
    const BigInt lo = minStored(f);
    const BigInt hi = maxStored(f);
    if (v >= lo && v <= hi) return;
    out.overflow = true;
    if (overflow != FXP_OVERFLOW_WRAP) {
        v = v < lo ? lo : hi;
        return;
    }
    const BigInt modulus = powerOfTwo(static_cast<unsigned>(f.wordLength));
    // The remainder keeps the dividend's sign, so it is first moved into 0..modulus-1 and then,
    // for signed formats, below hi. In signed 8 bits, 200 stays 200 and becomes 200 - 256 = -56.
    v %= modulus;  // sign of the dividend
    if (v < 0) v += modulus;
    if (v > hi) v -= modulus;
}

}  // namespace

BigInt minStored(const FixptFormat& f)
{
    return f.isSigned ? BigInt(-powerOfTwo(static_cast<unsigned>(f.wordLength - 1))) : BigInt(0);
}

BigInt maxStored(const FixptFormat& f)
{
    return powerOfTwo(static_cast<unsigned>(f.isSigned ? f.wordLength - 1 : f.wordLength)) - 1;
}

Quantized quantize(const BigInt& mant, int mantFrac, const FixptFormat& f, fxpModeRounding_tag rounding,
                   fxpModeOverflow_tag overflow)
{
    Quantized out;
    if (mant == 0) return out;
    const long long shift = static_cast<long long>(mantFrac) - f.fracLength;
    const bool negative = mant < 0;
    const BigInt mag = negative ? BigInt(-mant) : mant;
    const long long top = highestBit(mag);
    if (shift > 0) {
        BigInt q;
        int halfCmp = -1;
        bool inexact = true;
        // The magnitude is below 2^(top+1), which here is at most half a target step, so the
        // preset halfCmp of -1 holds and no huge shift is needed.
        if (shift > top + 1) {
            q = 0;  // |x| < 1/2
        } else {
            // Splits the magnitude into whole steps and a remainder: 11 with shift 2 gives q = 2,
            // rem = 3 and half = 2, so halfCmp is 1. Working on the magnitude means nfRoundUp
            // needs the sign separately.
            q = mag >> static_cast<unsigned>(shift);
            const BigInt rem = mag - (q << static_cast<unsigned>(shift));
            inexact = rem != 0;
            if (inexact) {
                const BigInt half = powerOfTwo(static_cast<unsigned>(shift - 1));
                halfCmp = rem < half ? -1 : (rem == half ? 0 : 1);
            }
        }
        if (inexact) {
            out.inexact = true;
            if (nfRoundUp(rounding, negative, halfCmp, boost::multiprecision::bit_test(q, 0) ? 1 : 0)) ++q;
        }
        out.stored = negative ? BigInt(-q) : q;
    } else if (shift < 0) {
        const long long up = -shift;
        // Testing the bit length first bounds the left shift below, so a very large up cannot
        // build an enormous integer.
        if (top + up > f.wordLength + 1) {
            // Far outside the range; every low word-length bit of the exact
            // value is zero once up >= wordLength.
            out.overflow = true;
            if (overflow != FXP_OVERFLOW_WRAP) {
                out.stored = negative ? minStored(f) : maxStored(f);
                return out;
            }
            if (up >= f.wordLength) return out;  // stored 0
        }
        out.stored = mant << static_cast<unsigned>(up);
    } else {
        out.stored = mant;
    }
    applyOverflow(out.stored, f, overflow, out);
    return out;
}

Quantized quantizeQuotient(const BigInt& num, int numFrac, const BigInt& den, int denFrac, const FixptFormat& f,
                           fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow)
{
    Quantized out;
    // Division by zero saturates by the sign of the numerator whatever the overflow mode; 0/0
    // keeps a stored 0 but still reports overflow.
    if (den == 0) {
        out.overflow = true;
        if (num > 0) out.stored = maxStored(f);
        if (num < 0) out.stored = minStored(f);
        return out;
    }
    if (num == 0) return out;
    // num/den * 2^(denFrac - numFrac), as an integer quotient at 2^-fracLength:
    // stored = round(num * 2^e / den) with e = fracLength + denFrac - numFrac.
    const long long e = static_cast<long long>(f.fracLength) + denFrac - numFrac;
    const bool negative = (num < 0) != (den < 0);
    BigInt n = num < 0 ? BigInt(-num) : num;
    BigInt d = den < 0 ? BigInt(-den) : den;
    // Shifting whichever side keeps the exponent non-negative loses no bits. For 1/3 with operand
    // fractions 0 and 8 target fraction bits, n = 256, q = 85 and rem = 1; twice that is below 3,
    // so the quotient lies under the halfway point.
    if (e >= 0) n <<= static_cast<unsigned>(e);
    else d <<= static_cast<unsigned>(-e);
    BigInt q = n / d;
    const BigInt rem = n - q * d;
    if (rem != 0) {
        out.inexact = true;
        const BigInt twice = rem * 2;
        const int halfCmp = twice < d ? -1 : (twice == d ? 0 : 1);
        if (nfRoundUp(rounding, negative, halfCmp, boost::multiprecision::bit_test(q, 0) ? 1 : 0)) ++q;
    }
    out.stored = negative ? BigInt(-q) : q;
    applyOverflow(out.stored, f, overflow, out);
    return out;
}

bool exactFromDouble(double v, ExactValue& out)
{
    if (!std::isfinite(v)) return false;
    int exp = 0;
    const double frac = std::frexp(v, &exp);  // v = frac * 2^exp, 0.5 <= |frac| < 1
    // A double has 53 significant bits, so scaling the fraction by 2^53 gives an exact integer.
    // For 0.75 exp is 0, the mantissa is 0.75 * 2^53 and the fraction length is 53.
    const auto mant = static_cast<std::int64_t>(std::ldexp(frac, 53));
    out.mant = mant;
    out.fracLength = 53 - exp;
    return true;
}

Quantized convertFromFloat(double v, const FixptFormat& f)
{
    // NaN yields the same result as an exact zero.
    if (std::isnan(v)) return Quantized{};
    if (std::isinf(v)) {
        Quantized out;
        out.overflow = true;
        out.stored = v < 0 ? minStored(f) : maxStored(f);
        return out;
    }
    ExactValue e;
    exactFromDouble(v, e);
    // Rounding toward zero and saturation are fixed here; callers with their own modes use
    // quantizeDouble.
    return quantize(e, f, FXP_ROUND_ZERO, FXP_OVERFLOW_SATURATE);
}

Quantized quantizeDouble(double v, const FixptFormat& f, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow)
{
    // Infinities saturate even when the caller asked for wrapping, since they have no bits to
    // wrap.
    if (std::isnan(v) || std::isinf(v)) return convertFromFloat(v, f);
    ExactValue e;
    exactFromDouble(v, e);
    return quantize(e, f, rounding, overflow);
}

double toDouble(const BigInt& stored, int fracLength)
{
    if (stored == 0) return 0.0;
    const bool negative = stored < 0;
    BigInt mag = negative ? BigInt(-stored) : stored;
    long long exp = -static_cast<long long>(fracLength);
    const long long top = highestBit(mag);
    if (top >= 53) {
        // Keep 53 significant bits, rounded to nearest, ties to even.
        const long long drop = top - 52;
        const FixptFormat wide{false, 128, 0};
        // Treating the dropped bits as fraction bits reuses quantize as a rounding divide by
        // 2^drop. A 61-bit magnitude has top 60, drops 8 bits and keeps 53; a carry to 2^53 is
        // still exact in a double.
        mag = quantize(mag, static_cast<int>(drop), wide, FXP_ROUND_CONVERGENT, FXP_OVERFLOW_SATURATE).stored;
        exp += drop;
    }
    const double m = static_cast<double>(mag.convert_to<std::uint64_t>());
    // The clamp keeps the exponent within int, and its limits lie far enough out that ldexp still
    // gives zero or infinity there.
    const double r = std::ldexp(m, static_cast<int>(std::clamp<long long>(exp, -100000, 100000)));
    return negative ? -r : r;
}

}  // namespace numformat
