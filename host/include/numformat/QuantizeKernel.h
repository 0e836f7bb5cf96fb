/* The one definition of fixed-point rounding and overflow.
 *
 * Plain C (also valid C++), so generated code can carry the very same text.
 * nfRoundUp is the rounding table, used by every quantiser in the system,
 * whatever its integer type; nfQuantizeI128 is the fast quantiser for
 * targets of at most 64 bits with 128-bit intermediates.
 *
 * Codes: rounding 0 toward zero, 1 nearest ties toward +inf, 2 toward +inf,
 * 3 toward -inf, 4 nearest ties toward zero, 5 nearest ties away from zero,
 * 6 nearest ties to even; any other rounding code acts as 3. Overflow 0
 * wraps modulo 2^WL, any other code saturates.
 */
#ifndef NUMFORMAT_QUANTIZE_KERNEL_H
#define NUMFORMAT_QUANTIZE_KERNEL_H

#include <stdint.h>

/* Event bits reported by the quantisers. */
#define NF_EVENT_OVERFLOW 1u /* the rounded value lay outside the format */
#define NF_EVENT_INEXACT 2u  /* rounding changed the value */

/* Whether the magnitude of a truncated quotient q (|x| = q + r, 0 < r < 1)
 * is increased by one. negative: x < 0. halfCmp: r compared with 1/2
 * (-1 below, 0 equal, 1 above). quotientOdd: q is odd. */
static inline int nfRoundUp(int rounding, int negative, int halfCmp, int quotientOdd)
{
    switch (rounding) {
    case 0: return 0;
    case 1: return halfCmp > 0 || (halfCmp == 0 && !negative);
    case 2: return !negative;
    case 4: return halfCmp > 0;
    case 5: return halfCmp >= 0;
    case 6: return halfCmp > 0 || (halfCmp == 0 && quotientOdd);
    default: return negative; /* 3 and unknown codes: toward -infinity */
    }
}

typedef __int128 nf_i128;
typedef unsigned __int128 nf_u128;

/* Largest and smallest stored integer of a format of wordLength <= 64 bits. */
static inline nf_i128 nfMaxI128(int isSigned, int wordLength)
{
    return isSigned ? (((nf_i128)1 << (wordLength - 1)) - 1) : (((nf_i128)1 << wordLength) - 1);
}
static inline nf_i128 nfMinI128(int isSigned, int wordLength)
{
    return isSigned ? -((nf_i128)1 << (wordLength - 1)) : 0;
}

/* The value whose low wordLength bits are those of bits, read as a stored
 * integer of the format (two's complement when signed). */
static inline nf_i128 nfWrapI128(nf_u128 bits, int isSigned, int wordLength)
{
    bits &= ((nf_u128)1 << wordLength) - 1;
    if (isSigned && (bits >> (wordLength - 1)) != 0) return (nf_i128)bits - ((nf_i128)1 << wordLength);
    return (nf_i128)bits;
}

/* Brings a 128-bit integer into the range of a format of wordLength <= 64
 * bits: wraps (overflow 0) or saturates (other codes). */
static inline nf_i128 nfOverflowI128(nf_i128 v, int isSigned, int wordLength, int overflow, unsigned* events)
{
    nf_i128 hi = nfMaxI128(isSigned, wordLength);
    nf_i128 lo = nfMinI128(isSigned, wordLength);
    if (v >= lo && v <= hi) return v;
    *events |= NF_EVENT_OVERFLOW;
    if (overflow != 0) return v < lo ? lo : hi;
    return nfWrapI128((nf_u128)v, isSigned, wordLength);
}

/* Quantises the exact value mant * 2^-mantFrac to the format (isSigned,
 * wordLength 1..64, fracLength): rounds with the rounding code, then handles
 * overflow with the overflow code. Returns the stored integer and ORs event
 * bits into *events. Any mant and any fraction lengths are allowed. */
static inline nf_i128 nfQuantizeI128(nf_i128 mant, int mantFrac, int isSigned, int wordLength, int fracLength,
                                     int rounding, int overflow, unsigned* events)
{
    long long shift = (long long)mantFrac - fracLength;
    int negative = mant < 0;
    nf_u128 mag = negative ? (nf_u128)0 - (nf_u128)mant : (nf_u128)mant;
    if (shift > 0) {
        nf_u128 q, rem;
        int halfCmp;
        if (shift >= 128) {
            q = 0;
            rem = mag;
            halfCmp = (shift == 128 && mag == ((nf_u128)1 << 127)) ? 0 : -1;
        } else {
            nf_u128 half = (nf_u128)1 << (shift - 1);
            q = mag >> shift;
            rem = mag & ((half << 1) - 1);
            halfCmp = rem < half ? -1 : (rem == half ? 0 : 1);
        }
        if (rem != 0) {
            *events |= NF_EVENT_INEXACT;
            q += (nf_u128)nfRoundUp(rounding, negative, halfCmp, (int)(q & 1));
        }
        /* q <= 2^126 here, so the signed value is exact. */
        return nfOverflowI128(negative ? -(nf_i128)q : (nf_i128)q, isSigned, wordLength, overflow, events);
    }
    if (shift < 0) {
        long long up = -shift;
        if (up >= 126 || (mag >> (126 - up)) != 0) {
            /* |mant * 2^up| >= 2^126: outside every format of up to 64 bits.
             * The low 128 bits of the exact value are still right for wrapping. */
            if (mant == 0) return 0;
            *events |= NF_EVENT_OVERFLOW;
            if (overflow != 0) return negative ? nfMinI128(isSigned, wordLength) : nfMaxI128(isSigned, wordLength);
            return nfWrapI128(up >= 128 ? 0 : ((nf_u128)mant << up), isSigned, wordLength);
        }
        return nfOverflowI128((nf_i128)((nf_u128)mant << up), isSigned, wordLength, overflow, events);
    }
    return nfOverflowI128(mant, isSigned, wordLength, overflow, events);
}

/* A floating value as int32: toward zero, NaN -> 0, values beyond the int32
 * range (infinities too) clamped to its ends. Rounding code 0 with overflow
 * code 1, for integer targets; it never converts an out-of-range value. */
static inline int32_t nfSaturatingToInt32(double x)
{
    if (x != x) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return (int32_t)x;
}

#endif
