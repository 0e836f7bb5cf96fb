/* Arithmetic helpers of generated code.
 *
 * This header is valid C (C99 with __int128) and C++. The C emitter copies
 * from it every helper a generated translation unit reaches (each definition
 * apart, a macro family expanded into its members), and the facade includes
 * it, so generated code and the host share one definition of every
 * conversion, division and quantisation rule. Formats of up to 64 bits have
 * helpers of their own that need no 128-bit type.
 *
 * Rounding codes: 0 toward zero, 1 nearest ties toward +inf, 2 ceiling,
 * 3 floor, 4 nearest ties toward zero, 5 nearest ties away from zero,
 * 6 nearest ties to even. Overflow codes: 0 wrap, 1 saturate.
 *
 * Stored integers travel in cg_i128. For unsigned 128-bit formats that is
 * their bit pattern (values at or above 2^127 look negative), as the host's
 * loadStored gives it; every helper taking (wl, sgn) reads it that way.
 */
#ifndef CORVAN_CG_RUNTIME_H
#define CORVAN_CG_RUNTIME_H

#include <math.h>
#include <stdint.h>

#include "numformat/QuantizeKernel.h" /* the rounding and overflow table */

#ifdef __cplusplus
#define CG_INLINE inline
#else
#define CG_INLINE static inline
#endif

__extension__ typedef __int128 cg_i128;
__extension__ typedef unsigned __int128 cg_u128;

typedef struct { double re, im; } cg_cdouble;
typedef struct { float re, im; } cg_csingle;

/* Model status of one generated block: first run-time error and stop flag. */
typedef struct {
    const char* errorPath;
    int32_t errorLine;
    int32_t errorCount;
    int32_t stopRequested;
} cg_status;

CG_INLINE int32_t cg_check(cg_status* st, int32_t value, int32_t expected, const char* path, int32_t line)
{
    if (value != expected) {
        if (st->errorCount == 0) {
            st->errorPath = path;
            st->errorLine = line;
        }
        st->errorCount++;
    }
    return value;
}

/* Whether a current size of a variable-size input lies within 0..max; where
   not, an error is counted (errorPath names the slot of the sizes, errorLine
   the dimension) and the caller returns without writing anything. */
CG_INLINE int cg_size_ok(cg_status* st, int32_t size, int32_t max, const char* slot, int32_t dim)
{
    if (size >= 0 && size <= max) return 1;
    cg_check(st, 1, 0, slot, dim);
    return 0;
}

/* ---- comparisons: as functions, so that comparisons the generator could
   not know to be constant (an unsigned value with 0, a boolean with 2, a
   value with itself) compile without warnings ---- */
/* Power with the square formed as a product: the library's pow(x, 2) may
   differ from x*x in the last place, and compilers fold one into the other
   only at some optimisation levels. The simulation squares the same way. */
CG_INLINE double cg_pow(double x, double y) { return y == 2.0 ? x * x : pow(x, y); }

/* ---- stored integers of formats of up to 64 bits: 64-bit bit patterns
   (sign-extended for signed formats), the results of the 128-bit helpers
   below without a 128-bit type ---- */
/* The low wl bits (1..64) of bits, sign-extended for a signed format. */
CG_INLINE uint64_t cg_wrap64(uint64_t bits, int32_t wl, int32_t sgn)
{
    uint64_t mask;
    if (wl >= 64) return bits;
    mask = ((uint64_t)1 << wl) - 1;
    bits &= mask;
    if (sgn && (bits >> (wl - 1)) != 0) bits |= ~mask;
    return bits;
}

/* Requantise (-1)^neg * mag with fsrc fraction bits to fdst fraction bits
   and a wl-bit container (1..64), by the rounding and overflow codes of the
   shared table: the stored integer's bit pattern (as cg_fx_quant). */
CG_INLINE uint64_t cg_fxq(int neg, uint64_t mag, int32_t fsrc, int32_t fdst, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    int32_t s = fsrc - fdst;
    int beyond = 0; /* the magnitude is at least 2^64; mag holds its low bits */
    uint64_t maxMag, negMag;
    if (s > 0) {
        uint64_t q, rem;
        int halfCmp;
        if (s >= 64) {
            q = 0;
            rem = mag;
            halfCmp = s > 64 ? -1 : (mag < ((uint64_t)1 << 63) ? -1 : (mag == ((uint64_t)1 << 63) ? 0 : 1));
        } else {
            uint64_t half = (uint64_t)1 << (s - 1);
            q = mag >> s;
            rem = mag & ((half << 1) - 1);
            halfCmp = rem < half ? -1 : (rem == half ? 0 : 1);
        }
        if (rem != 0) q += (uint64_t)nfRoundUp(rnd, neg, halfCmp, (int)(q & 1));
        mag = q;
    } else if (s < 0) {
        int32_t up = -s;
        if (mag != 0 && (up >= 64 || (mag >> (64 - up)) != 0)) beyond = 1;
        mag = up >= 64 ? 0 : mag << up;
    }
    maxMag = sgn ? ((uint64_t)1 << (wl - 1)) - 1 : (wl >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << wl) - 1);
    negMag = sgn ? (uint64_t)1 << (wl - 1) : 0; /* magnitude of the smallest value */
    if (ovf && (beyond || (neg ? mag > negMag : mag > maxMag))) return neg ? (uint64_t)0 - negMag : maxMag;
    return cg_wrap64(neg ? (uint64_t)0 - mag : mag, wl, sgn);
}
CG_INLINE uint64_t cg_fxq_s(int64_t v, int32_t fsrc, int32_t fdst, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    return cg_fxq(v < 0, v < 0 ? (uint64_t)0 - (uint64_t)v : (uint64_t)v, fsrc, fdst, wl, sgn, rnd, ovf);
}
CG_INLINE uint64_t cg_fxq_u(uint64_t v, int32_t fsrc, int32_t fdst, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    return cg_fxq(0, v, fsrc, fdst, wl, sgn, rnd, ovf);
}

/* Saturation of an integer to [lo, hi] (to hi for unsigned values). */
CG_INLINE int64_t cg_sat_s64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
CG_INLINE uint64_t cg_sat_u64(uint64_t v, uint64_t hi) { return v > hi ? hi : v; }

/* Floating value to a wl-bit (1..64) stored integer with fl fraction bits:
   scaled by 2^fl, toward zero, NaN -> 0, saturating (as cg_d2fx). */
CG_INLINE int64_t cg_d2sfx(double x, int32_t fl, int32_t wl)
{
    double t, lim;
    if (x != x) return 0;
    t = trunc(ldexp(x, fl));
    lim = ldexp(1.0, wl - 1);
    if (t >= lim) return (int64_t)(((uint64_t)1 << (wl - 1)) - 1);
    if (t < -lim) return -(int64_t)(((uint64_t)1 << (wl - 1)) - 1) - 1;
    return (int64_t)t;
}
CG_INLINE uint64_t cg_d2ufx(double x, int32_t fl, int32_t wl)
{
    double t;
    if (x != x) return 0;
    t = trunc(ldexp(x, fl));
    if (t >= ldexp(1.0, wl)) return wl >= 64 ? ~(uint64_t)0 : ((uint64_t)1 << wl) - 1;
    if (t < 0.0) return 0;
    return (uint64_t)t;
}

/* Shifts and absolute value of a wl-bit value (as cg_shl, cg_shra, cg_shrl
   and cg_absfx). */
CG_INLINE uint64_t cg_shl64(uint64_t v, int64_t n, int32_t wl, int32_t sgn)
{
    if (n <= 0) return v;
    if (n >= wl) return 0;
    return cg_wrap64(v << n, wl, sgn);
}
CG_INLINE uint64_t cg_shra64(uint64_t v, int64_t n, int32_t wl, int32_t sgn)
{
    int neg = sgn && (v >> 63) != 0;
    if (n <= 0) return v;
    if (n >= wl) return neg ? ~(uint64_t)0 : 0;
    return neg ? ~(~v >> n) : v >> n;
}
CG_INLINE uint64_t cg_shrl64(uint64_t v, int64_t n, int32_t wl, int32_t sgn)
{
    if (n <= 0) return v;
    if (n >= wl) return 0;
    return cg_wrap64(cg_wrap64(v, wl, 0) >> n, wl, sgn);
}
CG_INLINE uint64_t cg_absfx64(uint64_t v, int32_t wl, int32_t sgn)
{
    return (sgn && (v >> 63) != 0) ? cg_wrap64((uint64_t)0 - v, wl, sgn) : v;
}

#define CG_COMPARE_OPS(S, T)                                     \
    CG_INLINE int cg_lt_##S(T a, T b) { return a < b; }          \
    CG_INLINE int cg_le_##S(T a, T b) { return a <= b; }         \
    CG_INLINE int cg_gt_##S(T a, T b) { return a > b; }          \
    CG_INLINE int cg_ge_##S(T a, T b) { return a >= b; }         \
    CG_INLINE int cg_eq_##S(T a, T b) { return a == b; }         \
    CG_INLINE int cg_ne_##S(T a, T b) { return a != b; }
CG_COMPARE_OPS(d, double)
CG_COMPARE_OPS(i, cg_i128)

/* ---- range of a wl-bit container (1..128 bits) ---- */
CG_INLINE int cg_fx_isu128(int32_t wl, int32_t sgn) { return !sgn && wl >= 128; }
/* The largest value as a signed comparison bound: 2^127 - 1 for unsigned 128
   bits, whose larger values the callers handle apart (see cg_fx_maxbits). */
CG_INLINE cg_i128 cg_fx_max(int32_t wl, int32_t sgn)
{
    if (sgn) return (cg_i128)(((cg_u128)1 << (wl - 1)) - 1);
    if (wl >= 128) return (cg_i128)(~(cg_u128)0 >> 1);
    return (cg_i128)(((cg_u128)1 << wl) - 1);
}
/* The stored integer of the largest value (all ones for unsigned 128 bits). */
CG_INLINE cg_i128 cg_fx_maxbits(int32_t wl, int32_t sgn)
{
    return cg_fx_isu128(wl, sgn) ? (cg_i128)~(cg_u128)0 : cg_fx_max(wl, sgn);
}
CG_INLINE cg_i128 cg_fx_min(int32_t wl, int32_t sgn)
{
    if (!sgn) return 0;
    return -(cg_i128)(((cg_u128)1 << (wl - 1)) - 1) - 1;
}

/* Reduce v modulo 2^wl into the signed or unsigned wl-bit range. */
CG_INLINE cg_i128 cg_fx_wrap(cg_i128 v, int32_t wl, int32_t sgn)
{
    if (wl >= 128) return v;
    cg_u128 mask = ((cg_u128)1 << wl) - 1;
    cg_u128 u = (cg_u128)v & mask;
    if (sgn && (u >> (wl - 1)) != 0) u |= ~mask;
    return (cg_i128)u;
}

CG_INLINE cg_i128 cg_fx_fit(cg_i128 v, int32_t wl, int32_t sgn, int32_t ovf)
{
    if (ovf) {
        cg_i128 hi = cg_fx_max(wl, sgn), lo = cg_fx_min(wl, sgn);
        return v > hi ? hi : (v < lo ? lo : v);
    }
    return cg_fx_wrap(v, wl, sgn);
}

/* ---- 256-bit intermediates (products and sums of values wider than 64
   bits): two's complement, little-endian 64-bit words ---- */
typedef struct { uint64_t w[4]; } cg_i256;

CG_INLINE cg_i256 cg_w_from128(cg_i128 v)
{
    cg_i256 r;
    uint64_t fill = v < 0 ? ~(uint64_t)0 : 0;
    r.w[0] = (uint64_t)(cg_u128)v;
    r.w[1] = (uint64_t)((cg_u128)v >> 64);
    r.w[2] = fill;
    r.w[3] = fill;
    return r;
}
/* an unsigned 128-bit value (a bit pattern of an unsigned 128-bit format) */
CG_INLINE cg_i256 cg_w_fromu128(cg_u128 v)
{
    cg_i256 r;
    r.w[0] = (uint64_t)v;
    r.w[1] = (uint64_t)(v >> 64);
    r.w[2] = 0;
    r.w[3] = 0;
    return r;
}
/* the stored integer v of a wl-bit format as a 256-bit value */
CG_INLINE cg_i256 cg_w_fromfx(cg_i128 v, int32_t wl, int32_t sgn)
{
    return cg_fx_isu128(wl, sgn) ? cg_w_fromu128((cg_u128)v) : cg_w_from128(v);
}
/* a stored integer of up to 64 bits (its 64-bit bit pattern, sign-extended
   for a signed format) as a 256-bit value */
CG_INLINE cg_i256 cg_w_from64(uint64_t bits, int32_t sgn)
{
    cg_i256 r;
    uint64_t fill = (sgn && (bits >> 63) != 0) ? ~(uint64_t)0 : 0;
    r.w[0] = bits;
    r.w[1] = fill;
    r.w[2] = fill;
    r.w[3] = fill;
    return r;
}
CG_INLINE int cg_w_isneg(cg_i256 a) { return (a.w[3] >> 63) != 0; }
CG_INLINE int cg_w_iszero(cg_i256 a) { return (a.w[0] | a.w[1] | a.w[2] | a.w[3]) == 0; }
/* (sums, differences and negations in 64-bit words: no 128-bit type) */
CG_INLINE cg_i256 cg_w_add(cg_i256 a, cg_i256 b)
{
    cg_i256 r;
    uint64_t carry = 0;
    int i;
    for (i = 0; i < 4; ++i) {
        uint64_t t = a.w[i] + b.w[i];
        r.w[i] = t + carry;
        carry = (uint64_t)(t < a.w[i]) | (uint64_t)(r.w[i] < t);
    }
    return r;
}
CG_INLINE cg_i256 cg_w_neg(cg_i256 a)
{
    cg_i256 one = {{1, 0, 0, 0}};
    int i;
    for (i = 0; i < 4; ++i) a.w[i] = ~a.w[i];
    return cg_w_add(a, one);
}
CG_INLINE cg_i256 cg_w_sub(cg_i256 a, cg_i256 b) { return cg_w_add(a, cg_w_neg(b)); }
/* (products modulo 2^256 in 32-bit digits, whose products and carries fit
   64 bits: no 128-bit type either) */
CG_INLINE cg_i256 cg_w_mul(cg_i256 a, cg_i256 b)
{
    uint32_t x[8], y[8], d[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    cg_i256 r;
    int i, j;
    for (i = 0; i < 4; ++i) {
        x[2 * i] = (uint32_t)a.w[i];
        x[2 * i + 1] = (uint32_t)(a.w[i] >> 32);
        y[2 * i] = (uint32_t)b.w[i];
        y[2 * i + 1] = (uint32_t)(b.w[i] >> 32);
    }
    for (i = 0; i < 8; ++i) {
        uint64_t carry = 0;
        for (j = 0; i + j < 8; ++j) {
            /* at most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1 */
            uint64_t t = (uint64_t)x[i] * y[j] + d[i + j] + carry;
            d[i + j] = (uint32_t)t;
            carry = t >> 32;
        }
    }
    for (i = 0; i < 4; ++i) r.w[i] = (uint64_t)d[2 * i] | ((uint64_t)d[2 * i + 1] << 32);
    return r;
}
CG_INLINE cg_i256 cg_w_shl(cg_i256 a, int32_t k)
{
    cg_i256 r = {{0, 0, 0, 0}};
    int i, q = k / 64, b = k % 64;
    if (k <= 0) return a;
    if (k >= 256) return r;
    for (i = 3; i >= q; --i) {
        r.w[i] = a.w[i - q] << b;
        if (b && i - q - 1 >= 0) r.w[i] |= a.w[i - q - 1] >> (64 - b);
    }
    return r;
}
/* logical right shift of a magnitude */
CG_INLINE cg_i256 cg_w_shru(cg_i256 a, int32_t k)
{
    cg_i256 r = {{0, 0, 0, 0}};
    int i, q = k / 64, b = k % 64;
    if (k <= 0) return a;
    if (k >= 256) return r;
    for (i = 0; i + q < 4; ++i) {
        r.w[i] = a.w[i + q] >> b;
        if (b && i + q + 1 < 4) r.w[i] |= a.w[i + q + 1] << (64 - b);
    }
    return r;
}
CG_INLINE int cg_w_cmp(cg_i256 a, cg_i256 b)
{
    int i, na = cg_w_isneg(a), nb = cg_w_isneg(b);
    if (na != nb) return na ? -1 : 1;
    for (i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}
/* a value known to fit 128 bits */
CG_INLINE cg_i128 cg_w_to128(cg_i256 a) { return (cg_i128)(((cg_u128)a.w[1] << 64) | a.w[0]); }
CG_INLINE int cg_w_fits128(cg_i256 a)
{
    return cg_w_cmp(a, cg_w_from128(cg_fx_max(128, 1))) <= 0 && cg_w_cmp(a, cg_w_from128(cg_fx_min(128, 1))) >= 0;
}

CG_INLINE int cg_w_cmpu(cg_i256 a, cg_i256 b)
{
    int i;
    for (i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

/* Requantise a 256-bit stored integer to a format of up to 128 bits, by the
   rounding table and the overflow code (as cg_fx_quant). */
CG_INLINE cg_i128 cg_w_quant(cg_i256 v, int32_t fsrc, int32_t fdst, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    int32_t s = fsrc - fdst;
    int neg = cg_w_isneg(v);
    cg_i256 r = v;
    if (s > 0) {
        cg_i256 mag = neg ? cg_w_neg(v) : v, q, low;
        int halfCmp;
        q = cg_w_shru(mag, s);
        low = cg_w_sub(mag, cg_w_shl(q, s));
        if (s > 256) halfCmp = -1;
        else halfCmp = cg_w_cmpu(low, cg_w_shl(cg_w_from128(1), s - 1));
        if (!cg_w_iszero(low) && nfRoundUp(rnd, neg, halfCmp, (int)(q.w[0] & 1))) q = cg_w_add(q, cg_w_from128(1));
        r = neg ? cg_w_neg(q) : q;
    } else if (s < 0) {
        int32_t k = -s;
        if (!cg_w_iszero(v) && (k >= 128 || !cg_w_fits128(v))) {
            /* at least 2^128 in magnitude: outside every format */
            if (ovf) return neg ? cg_fx_min(wl, sgn) : cg_fx_maxbits(wl, sgn);
            if (k >= 128) return 0;
        }
        r = cg_w_shl(v, k);
    }
    if (ovf) {
        if (cg_w_cmp(r, cg_w_fromfx(cg_fx_maxbits(wl, sgn), wl, sgn)) > 0) return cg_fx_maxbits(wl, sgn);
        if (cg_w_cmp(r, cg_w_from128(cg_fx_min(wl, sgn))) < 0) return cg_fx_min(wl, sgn);
        return cg_w_to128(r);
    }
    return cg_fx_wrap(cg_w_to128(r), wl, sgn);
}

/* The same to a format of up to 64 bits without a 128-bit type: the stored
   integer's bit pattern (as cg_fxq). */
CG_INLINE uint64_t cg_w_quant64(cg_i256 v, int32_t fsrc, int32_t fdst, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    int32_t s = fsrc - fdst;
    int neg = cg_w_isneg(v), beyond;
    cg_i256 mag = neg ? cg_w_neg(v) : v, one = cg_w_from64(1, 0);
    if (s > 0) {
        cg_i256 q = cg_w_shru(mag, s), low = cg_w_sub(mag, cg_w_shl(q, s));
        int halfCmp = s > 256 ? -1 : cg_w_cmpu(low, cg_w_shl(one, s - 1));
        if (!cg_w_iszero(low) && nfRoundUp(rnd, neg, halfCmp, (int)(q.w[0] & 1))) q = cg_w_add(q, one);
        mag = q;
    }
    /* bits shifted past the top: a magnitude of 2^256 or more */
    beyond = s < 0 && !cg_w_iszero(mag) && (-s >= 256 || !cg_w_iszero(cg_w_shru(mag, 256 + s)));
    if (s < 0) mag = cg_w_shl(mag, -s);
    beyond = beyond || (mag.w[1] | mag.w[2] | mag.w[3]) != 0;
    /* beyond 64 bits: saturated as the largest 64-bit magnitude is, or
       wrapped to the low word */
    return cg_fxq(neg, (beyond && ovf) ? ~(uint64_t)0 : mag.w[0], 0, 0, wl, sgn, rnd, ovf);
}

/* Requantise a stored integer v with fsrc fraction bits to fdst fraction bits
   and a wl-bit container, by the rounding and overflow codes of the shared
   table (targets up to 64 bits use the shared quantiser itself). v is a value:
   a source of unsigned 128 bits goes through cg_w_quant(cg_w_fromu128(..)). */
CG_INLINE cg_i128 cg_fx_quant(cg_i128 v, int32_t fsrc, int32_t fdst, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    unsigned events = 0;
    int32_t s = fsrc - fdst;
    if (wl <= 64) return nfQuantizeI128(v, fsrc, sgn, wl, fdst, rnd, ovf, &events);
    if (cg_fx_isu128(wl, sgn)) return cg_w_quant(cg_w_from128(v), fsrc, fdst, wl, sgn, rnd, ovf);
    if (s > 0) {
        int neg = v < 0, halfCmp;
        cg_u128 mag = neg ? (cg_u128)0 - (cg_u128)v : (cg_u128)v, q, rem;
        if (s >= 128) {
            q = 0;
            rem = mag;
            halfCmp = (s == 128 && mag == ((cg_u128)1 << 127)) ? 0 : -1;
        } else {
            cg_u128 half = (cg_u128)1 << (s - 1);
            q = mag >> s;
            rem = mag & ((half << 1) - 1);
            halfCmp = rem < half ? -1 : (rem == half ? 0 : 1);
        }
        if (rem != 0) q += (cg_u128)nfRoundUp(rnd, neg, halfCmp, (int)(q & 1));
        return cg_fx_fit(neg ? -(cg_i128)q : (cg_i128)q, wl, sgn, ovf);
    }
    if (s == 0 || v == 0) return cg_fx_fit(v, wl, sgn, ovf);
    {
        int32_t k = -s;
        if (ovf) {
            cg_i128 hi = cg_fx_max(wl, sgn), lo = cg_fx_min(wl, sgn);
            if (k >= 127) return v > 0 ? hi : lo;
            if (v > (hi >> k)) return hi;
            if (v < (k < wl ? (lo >> k) : 0)) return lo;
            return (cg_i128)((cg_u128)v << k);
        }
        if (k >= wl || k >= 128) return 0;
        return cg_fx_wrap((cg_i128)((cg_u128)v << k), wl, sgn);
    }
}


/* The real value v * 2^-fl rounded once to the nearest double. */
CG_INLINE double cg_w_2d(cg_i256 v, int32_t fl)
{
    int neg = cg_w_isneg(v), top = 255;
    cg_i256 m = neg ? cg_w_neg(v) : v;
    uint64_t t;
    double d;
    if (m.w[3] == 0 && m.w[2] == 0) {
        d = (double)(((cg_u128)m.w[1] << 64) | m.w[0]);
    } else {
        while (top > 0 && ((m.w[top / 64] >> (top % 64)) & 1) == 0) --top;
        /* the top 64 bits, with every lower bit folded into a sticky bit */
        t = cg_w_shru(m, top - 63).w[0];
        if (!cg_w_iszero(cg_w_sub(m, cg_w_shl(cg_w_shru(m, top - 63), top - 63)))) t |= 1;
        d = ldexp((double)t, top - 63);
    }
    return ldexp(neg ? -d : d, -fl);
}

/* Floating value to a wl-bit stored integer with fl fraction bits: scaled by
   2^fl, toward zero, NaN -> 0, saturating. Integer types are fl = 0. */
CG_INLINE cg_i128 cg_d2fx(double x, int32_t fl, int32_t wl, int32_t sgn)
{
    cg_i128 hi = cg_fx_maxbits(wl, sgn), lo = cg_fx_min(wl, sgn);
    double t;
    if (x != x) return 0;
    t = trunc(ldexp(x, fl));
    if (t >= ldexp(1.0, sgn ? wl - 1 : wl)) return hi;
    if (sgn ? (t < -ldexp(1.0, wl - 1)) : (t < 0.0)) return lo;
    if (t >= 0x1p127) return (cg_i128)(cg_u128)t; /* unsigned 128 bits: the bit pattern */
    return (cg_i128)t;
}
/* The same rule for the built-in integer types, without scaling: C's own
   conversion truncates toward zero and is defined once the out-of-range
   values are saturated (x <= -2^(wl-1) - 1 truncates below the range, x in
   (-1, 0) truncates to 0). */
CG_INLINE int32_t cg_d2s32(double x)
{
    if (x != x) return 0;
    if (x >= 2147483648.0) return 2147483647;
    if (x <= -2147483649.0) return -2147483647 - 1;
    return (int32_t)x;
}
CG_INLINE uint32_t cg_d2u32(double x)
{
    if (x != x || x <= -1.0) return 0u;
    if (x >= 4294967296.0) return 4294967295u;
    return (uint32_t)x;
}
CG_INLINE int16_t cg_d2s16(double x)
{
    if (x != x) return 0;
    if (x >= 32768.0) return 32767;
    if (x <= -32769.0) return -32767 - 1;
    return (int16_t)(int32_t)x;
}
CG_INLINE uint16_t cg_d2u16(double x)
{
    if (x != x || x <= -1.0) return 0u;
    if (x >= 65536.0) return 65535u;
    return (uint16_t)(int32_t)x;
}
CG_INLINE int8_t cg_d2s8(double x)
{
    if (x != x) return 0;
    if (x >= 128.0) return 127;
    if (x <= -129.0) return -127 - 1;
    return (int8_t)(int32_t)x;
}
CG_INLINE uint8_t cg_d2u8(double x)
{
    if (x != x || x <= -1.0) return 0u;
    if (x >= 256.0) return 255u;
    return (uint8_t)(int32_t)x;
}

/* Stored integer with fl fraction bits to floating point (one rounding). */
CG_INLINE double cg_fx2d(cg_i128 v, int32_t fl) { return ldexp((double)v, -fl); }
CG_INLINE float cg_fx2f(cg_i128 v, int32_t fl) { return ldexpf((float)v, -fl); }
/* the same for an unsigned 128-bit stored integer */
CG_INLINE double cg_ufx2d(cg_u128 v, int32_t fl) { return ldexp((double)v, -fl); }
CG_INLINE float cg_ufx2f(cg_u128 v, int32_t fl) { return ldexpf((float)v, -fl); }

/* ---- integer division, remainder and shifts: defined for every operand ---- */
CG_INLINE int32_t cg_div_s32(int32_t a, int32_t b)
{
    if (b == 0) return 0;
    if (b == -1) return (int32_t)(0u - (uint32_t)a);
    return a / b;
}
CG_INLINE int32_t cg_rem_s32(int32_t a, int32_t b) { return (b == 0 || b == -1) ? 0 : a % b; }
CG_INLINE uint32_t cg_div_u32(uint32_t a, uint32_t b) { return b == 0 ? 0u : a / b; }
CG_INLINE uint32_t cg_rem_u32(uint32_t a, uint32_t b) { return b == 0 ? 0u : a % b; }
CG_INLINE int64_t cg_div_s64(int64_t a, int64_t b)
{
    if (b == 0) return 0;
    if (b == -1) return (int64_t)(0u - (uint64_t)a);
    return a / b;
}
CG_INLINE int64_t cg_rem_s64(int64_t a, int64_t b) { return (b == 0 || b == -1) ? 0 : a % b; }
CG_INLINE uint64_t cg_div_u64(uint64_t a, uint64_t b) { return b == 0 ? 0u : a / b; }
CG_INLINE uint64_t cg_rem_u64(uint64_t a, uint64_t b) { return b == 0 ? 0u : a % b; }

/* Shifts of a wl-bit value (sign-extended or zero-extended in v). Counts at or
   beyond the width give 0 (left, logical) or the sign fill (arithmetic); a
   negative count shifts by nothing. */
CG_INLINE cg_i128 cg_shl(cg_i128 v, int64_t n, int32_t wl, int32_t sgn)
{
    if (n <= 0) return v;
    if (n >= wl) return 0;
    return cg_fx_wrap((cg_i128)((cg_u128)v << n), wl, sgn);
}
CG_INLINE cg_i128 cg_shra(cg_i128 v, int64_t n, int32_t wl, int32_t sgn)
{
    if (n <= 0) return v;
    if (n >= wl) return (sgn && v < 0) ? -1 : 0;
    if (!sgn) return (cg_i128)((cg_u128)v >> n); /* unsigned 128 bits: no sign */
    return v >> n;
}
CG_INLINE cg_i128 cg_shrl(cg_i128 v, int64_t n, int32_t wl, int32_t sgn)
{
    cg_u128 u;
    if (n <= 0) return v;
    if (n >= wl) return 0;
    u = (cg_u128)v;
    if (wl < 128) u &= ((cg_u128)1 << wl) - 1;
    return cg_fx_wrap((cg_i128)(u >> n), wl, sgn);
}

/* Wrap-safe absolute value of a wl-bit signed value. */
CG_INLINE cg_i128 cg_absfx(cg_i128 v, int32_t wl, int32_t sgn)
{
    return (sgn && v < 0) ? cg_fx_wrap((cg_i128)(0 - (cg_u128)v), wl, sgn) : v;
}

/* The quotient of magnitudes un / ud (ud not 0), un and ud unsigned 256-bit
   magnitudes carrying fn and fd fraction bits, at fq fraction bits, rounded
   by the rounding code for the sign neg: its magnitude modulo 2^256, *lost
   set when it is 2^256 or more. */
CG_INLINE cg_i256 cg_w_divq(int neg, cg_i256 un, int32_t fn, cg_i256 ud, int32_t fd, int32_t fq, int32_t rnd, int* lost)
{
    /* q = floor(un * 2^sh / ud), sh = fq + fd - fn >= 0, by long division over
       the bits of un (q modulo 2^256; lost: bits beyond it); a negative sh
       divides q by 2^extra afterwards */
    int32_t sh = fq + fd - fn, extra = 0, top = 256, halfCmp, inexact;
    int64_t i;
    cg_i256 r = {{0, 0, 0, 0}}, q = {{0, 0, 0, 0}}, zero = {{0, 0, 0, 0}}, one = {{1, 0, 0, 0}};
    *lost = 0;
    if (sh < 0) { extra = -sh; sh = 0; }
    while (top > 0 && ((un.w[(top - 1) / 64] >> ((top - 1) % 64)) & 1) == 0) --top;
    for (i = (int64_t)top - 1 + sh; i >= 0; --i) {
        int carry = (int)(r.w[3] >> 63); /* r < ud < 2^256: 2r + bit may need 257 bits */
        r = cg_w_shl(r, 1);
        if (i >= sh) r.w[0] |= (un.w[(i - sh) / 64] >> ((i - sh) % 64)) & 1;
        if ((q.w[3] >> 63) != 0) *lost = 1;
        q = cg_w_shl(q, 1);
        if (carry || cg_w_cmpu(r, ud) >= 0) { r = cg_w_sub(r, ud); q.w[0] |= 1; } /* modulo 2^256: the true remainder is below ud */
    }
    /* what q drops against one half of its unit: the remainder r / ud, and
       with extra the low extra bits of q as well (lost is 0 then) */
    inexact = !cg_w_iszero(r);
    halfCmp = cg_w_cmpu(r, cg_w_sub(ud, r)); /* 2r against ud, as r against ud - r: no overflow */
    if (extra > 0) {
        /* q < 2^256: beyond 256 bits every bit of q is below one half of 2^extra */
        cg_i256 low = extra >= 256 ? q : cg_w_sub(q, cg_w_shl(cg_w_shru(q, extra), extra));
        int lowCmp = extra > 256 ? -1 : cg_w_cmpu(low, cg_w_shl(one, extra - 1));
        inexact = inexact || !cg_w_iszero(low);
        halfCmp = lowCmp != 0 ? lowCmp : (cg_w_iszero(r) ? 0 : 1);
        q = extra >= 256 ? zero : cg_w_shru(q, extra);
    }
    if (inexact && nfRoundUp(rnd, neg, halfCmp, (int)(q.w[0] & 1))) {
        q = cg_w_add(q, one);
        if (cg_w_iszero(q)) *lost = 1;
    }
    return q;
}
/* Fixed-point division of magnitudes: (neg ? -1 : 1) * un / ud, where un and
   ud are unsigned 256-bit magnitudes carrying fn and fd fraction bits, quantised
   to fq fraction bits and a wl-bit container by the rounding and overflow
   codes. A zero divisor saturates by the sign and 0/0 gives 0. Every other
   fixed-point division of generated code comes here. */
CG_INLINE cg_i128 cg_fx_divm(int neg, cg_i256 un, int32_t fn, cg_i256 ud, int32_t fd, int32_t fq, int32_t wl, int32_t sgn,
                             int32_t rnd, int32_t ovf)
{
    int lost;
    cg_i256 q;
    if (cg_w_iszero(ud)) {
        if (cg_w_iszero(un)) return 0;
        return neg ? cg_fx_min(wl, sgn) : cg_fx_maxbits(wl, sgn);
    }
    q = cg_w_divq(neg, un, fn, ud, fd, fq, rnd, &lost);
    if (lost || (q.w[3] >> 63) != 0) {
        /* 2^255 stored units or more: beyond every format */
        cg_u128 lo = ((cg_u128)q.w[1] << 64) | q.w[0];
        if (ovf) return neg ? cg_fx_min(wl, sgn) : cg_fx_maxbits(wl, sgn);
        return cg_fx_wrap(neg ? (cg_i128)((cg_u128)0 - lo) : (cg_i128)lo, wl, sgn);
    }
    return cg_w_quant(neg ? cg_w_neg(q) : q, 0, 0, wl, sgn, rnd, ovf);
}
/* The same division of stored integers of up to 128 bits: n and d carry fn
   and fd fraction bits, the result carries fq. nu / du: n / d is the bit
   pattern of an unsigned 128-bit format. */
CG_INLINE cg_i128 cg_fx_divx(cg_i128 n, int32_t nu, int32_t fn, cg_i128 d, int32_t du, int32_t fd, int32_t fq, int32_t wl, int32_t sgn,
                             int32_t rnd, int32_t ovf)
{
    int nneg = !nu && n < 0, dneg = !du && d < 0;
    return cg_fx_divm(nneg != dneg, cg_w_fromu128(nneg ? (cg_u128)0 - (cg_u128)n : (cg_u128)n), fn,
                      cg_w_fromu128(dneg ? (cg_u128)0 - (cg_u128)d : (cg_u128)d), fd, fq, wl, sgn, rnd, ovf);
}
/* The same division of 256-bit intermediates (two's complement). */
CG_INLINE cg_i128 cg_fx_divw(cg_i256 n, int32_t fn, cg_i256 d, int32_t fd, int32_t fq, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    int nneg = cg_w_isneg(n), dneg = cg_w_isneg(d);
    /* the magnitude of -2^255 is its own bit pattern, read unsigned */
    return cg_fx_divm(nneg != dneg, nneg ? cg_w_neg(n) : n, fn, dneg ? cg_w_neg(d) : d, fd, fq, wl, sgn, rnd, ovf);
}
/* The same division of 256-bit intermediates into a format of up to 64 bits
   without a 128-bit type: the stored integer's bit pattern (as cg_fxq). */
CG_INLINE uint64_t cg_fx_divw64(cg_i256 n, int32_t fn, cg_i256 d, int32_t fd, int32_t fq, int32_t wl, int32_t sgn, int32_t rnd,
                                int32_t ovf)
{
    int nneg = cg_w_isneg(n), dneg = cg_w_isneg(d), neg = nneg != dneg, lost;
    cg_i256 un = nneg ? cg_w_neg(n) : n, ud = dneg ? cg_w_neg(d) : d, q;
    if (cg_w_iszero(ud)) {
        if (cg_w_iszero(un)) return 0;
        return cg_fxq(neg, ~(uint64_t)0, 0, 0, wl, sgn, rnd, 1); /* saturated by the sign */
    }
    q = cg_w_divq(neg, un, fn, ud, fd, fq, rnd, &lost);
    /* 2^255 stored units or more: beyond every format, saturated or wrapped
       to the low word */
    if (lost || (q.w[3] >> 63) != 0) return cg_fxq(neg, ovf ? ~(uint64_t)0 : q.w[0], 0, 0, wl, sgn, rnd, ovf);
    return cg_w_quant64(neg ? cg_w_neg(q) : q, 0, 0, wl, sgn, rnd, ovf);
}
/* |v| of a signed 128-bit stored integer as a 256-bit magnitude */
CG_INLINE cg_i256 cg_w_mag(cg_i128 v) { return cg_w_fromu128(v < 0 ? (cg_u128)0 - (cg_u128)v : (cg_u128)v); }
/* x * |a| * |b| + y * |c| * |e| (x, y: -1 when the flag is set, else 1) of
   magnitudes below 2^127 as a sign and a magnitude below 2^255 */
CG_INLINE cg_i256 cg_w_sum2(int xneg, cg_i128 a, cg_i128 b, int yneg, cg_i128 c, cg_i128 e, int* neg)
{
    cg_i256 m1 = cg_w_mul(cg_w_mag(a), cg_w_mag(b)), m2 = cg_w_mul(cg_w_mag(c), cg_w_mag(e));
    if (xneg == yneg) { *neg = xneg; return cg_w_add(m1, m2); }
    if (cg_w_cmpu(m1, m2) >= 0) { *neg = xneg; return cg_w_sub(m1, m2); }
    *neg = yneg;
    return cg_w_sub(m2, m1);
}
/* Part `part` (0 real, 1 imaginary) of the quotient of complex fixed-point
   values (a + bi) / (c + di) = ((ac + bd) + (bc - ad)i) / (c^2 + d^2), every
   sum formed exactly (up to 2^255) and the quotient quantised once: a and b
   carry fa fraction bits, c and d fc, each a signed stored integer. */
CG_INLINE cg_i128 cg_fx_cdiv(cg_i128 a, cg_i128 b, int32_t fa, cg_i128 c, cg_i128 d, int32_t fc, int32_t part, int32_t fq, int32_t wl,
                             int32_t sgn, int32_t rnd, int32_t ovf)
{
    int neg = 0, ignored = 0;
    cg_i256 num = part == 0 ? cg_w_sum2((a < 0) != (c < 0), a, c, (b < 0) != (d < 0), b, d, &neg)
                            : cg_w_sum2((b < 0) != (c < 0), b, c, (a < 0) == (d < 0), a, d, &neg);
    cg_i256 den = cg_w_sum2(0, c, c, 0, d, d, &ignored);
    return cg_fx_divm(neg, num, fa + fc, den, 2 * fc, fq, wl, sgn, rnd, ovf);
}
/* The same part of the quotient where the parts have at most 64 bits (as
   256-bit values, cg_w_from64) and the result too, without a 128-bit type:
   the products of up to 128 bits and their sums formed in 64-bit words. */
CG_INLINE uint64_t cg_fx_cdivw64(cg_i256 a, cg_i256 b, int32_t fa, cg_i256 c, cg_i256 d, int32_t fc, int32_t part, int32_t fq,
                                 int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    cg_i256 num = part == 0 ? cg_w_add(cg_w_mul(a, c), cg_w_mul(b, d)) : cg_w_sub(cg_w_mul(b, c), cg_w_mul(a, d));
    cg_i256 den = cg_w_add(cg_w_mul(c, c), cg_w_mul(d, d));
    return cg_fx_divw64(num, fa + fc, den, 2 * fc, fq, wl, sgn, rnd, ovf);
}
CG_INLINE cg_i128 cg_fx_div(cg_i128 n, int32_t fn, cg_i128 d, int32_t fd, int32_t fq, int32_t wl, int32_t sgn, int32_t rnd, int32_t ovf)
{
    return cg_fx_divx(n, 0, fn, d, 0, fd, fq, wl, sgn, rnd, ovf);
}
/* The same division where the operands and the result have at most 64 bits,
   without a 128-bit type: n and d are 64-bit bit patterns, sign-extended for
   a signed format (ns, ds); the result is the stored integer's bit pattern
   (as cg_fxq). */
CG_INLINE uint64_t cg_fx_div64(uint64_t n, int32_t ns, int32_t fn, uint64_t d, int32_t ds, int32_t fd, int32_t fq, int32_t wl, int32_t sgn,
                               int32_t rnd, int32_t ovf)
{
    /* q = (|n| * 2^sh) / |d| modulo 2^64, beyond: the quotient is 2^64 or
       more; halfCmp places what the quotient drops against one half of its
       unit (2: nothing dropped) */
    int32_t sh = fq + fd - fn, i;
    int nneg = ns && (n >> 63) != 0, dneg = ds && (d >> 63) != 0, neg = nneg != dneg, beyond = 0, halfCmp;
    uint64_t un = nneg ? (uint64_t)0 - n : n, ud = dneg ? (uint64_t)0 - d : d, q = 0, r = 0;
    if (d == 0) {
        if (n == 0) return 0;
        if (!nneg) return sgn ? ((uint64_t)1 << (wl - 1)) - 1 : cg_wrap64(~(uint64_t)0, wl, 0);
        return sgn ? cg_wrap64((uint64_t)1 << (wl - 1), wl, 1) : 0;
    }
    if (sh >= 0) {
        for (i = 63 + sh; i >= 0; --i) {
            uint64_t bit = (i >= sh && i - sh < 64) ? ((un >> (i - sh)) & 1) : 0;
            int carry = (int)(r >> 63); /* r < ud < 2^64: 2r + bit may need 65 bits */
            r = (r << 1) | bit;
            if ((q >> 63) != 0) beyond = 1;
            q <<= 1;
            if (carry || r >= ud) { r -= ud; q |= 1; } /* modulo 2^64: the true remainder is below ud */
        }
        halfCmp = r == 0 ? 2 : (r > ud - r ? 1 : (r == ud - r ? 0 : -1));
    } else if (-sh > 64) {
        q = 0; /* |n| / |d| < 2^64 is below one half of 2^(-sh) */
        halfCmp = un == 0 ? 2 : -1;
    } else {
        /* the quotient's low -sh bits and the remainder are dropped */
        uint64_t half = (uint64_t)1 << (-sh - 1), low;
        r = un % ud;
        q = un / ud;
        low = q & ((half << 1) - 1); /* all of q when -sh is 64 */
        q = -sh == 64 ? 0 : q >> -sh;
        if (low == 0 && r == 0) halfCmp = 2;
        else if (low > half || (low == half && r != 0)) halfCmp = 1;
        else halfCmp = low == half ? 0 : -1;
    }
    if (halfCmp != 2) {
        uint64_t up = (uint64_t)nfRoundUp(rnd, neg, halfCmp, (int)(q & 1));
        q += up;
        if (up != 0 && q == 0) beyond = 1;
    }
    return cg_fxq(neg, (beyond && ovf) ? ~(uint64_t)0 : q, 0, 0, wl, sgn, rnd, ovf);
}

/* ---- complex arithmetic in the operand precision (no FMA; real operands
   scale each part) ---- */
#define CG_COMPLEX_OPS(T, R, S)                                                                             \
    CG_INLINE T cg_cmake_##S(R re, R im) { T z; z.re = re; z.im = im; return z; }                           \
    CG_INLINE T cg_cadd_##S(T a, T b) { return cg_cmake_##S(a.re + b.re, a.im + b.im); }                   \
    CG_INLINE T cg_csub_##S(T a, T b) { return cg_cmake_##S(a.re - b.re, a.im - b.im); }                   \
    CG_INLINE T cg_cmul_##S(T a, T b) { return cg_cmake_##S(a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re); } \
    CG_INLINE T cg_cneg_##S(T a) { return cg_cmake_##S(-a.re, -a.im); }                                   \
    CG_INLINE T cg_cconj_##S(T a) { return cg_cmake_##S(a.re, -a.im); }                                  \
    CG_INLINE T cg_caddrc_##S(R a, T b) { return cg_cmake_##S(a + b.re, b.im); }                           \
    CG_INLINE T cg_caddcr_##S(T a, R b) { return cg_cmake_##S(a.re + b, a.im); }                           \
    CG_INLINE T cg_csubrc_##S(R a, T b) { return cg_cmake_##S(a - b.re, -b.im); }                          \
    CG_INLINE T cg_csubcr_##S(T a, R b) { return cg_cmake_##S(a.re - b, a.im); }                           \
    CG_INLINE T cg_cmulrc_##S(R a, T b) { return cg_cmake_##S(a * b.re, a * b.im); }                       \
    CG_INLINE T cg_cmulcr_##S(T a, R b) { return cg_cmake_##S(a.re * b, a.im * b); }                       \
    CG_INLINE T cg_cdivcr_##S(T a, R b) { return cg_cmake_##S(a.re / b, a.im / b); }                       \
    CG_INLINE int cg_ceq_##S(T a, T b) { return a.re == b.re && a.im == b.im; }                            \
    CG_INLINE R cg_cnorm_##S(T a) { return a.re * a.re + a.im * a.im; }
CG_COMPLEX_OPS(cg_cdouble, double, d)
CG_COMPLEX_OPS(cg_csingle, float, f)

/* complex fixed-point and integer values: a pair of containers (their
   arithmetic is built part by part) */
#define CG_COMPLEX_FIXED(S, T)                     \
    typedef struct { T re, im; } cg_c##S;          \
    CG_INLINE cg_c##S cg_cmake_##S(T re, T im) { cg_c##S z; z.re = re; z.im = im; return z; } \
    CG_INLINE int cg_ceq_##S(cg_c##S a, cg_c##S b) { return a.re == b.re && a.im == b.im; }
CG_COMPLEX_FIXED(s8, int8_t)
CG_COMPLEX_FIXED(u8, uint8_t)
CG_COMPLEX_FIXED(s16, int16_t)
CG_COMPLEX_FIXED(u16, uint16_t)
CG_COMPLEX_FIXED(s32, int32_t)
CG_COMPLEX_FIXED(u32, uint32_t)
CG_COMPLEX_FIXED(s64, int64_t)
CG_COMPLEX_FIXED(u64, uint64_t)
CG_COMPLEX_FIXED(s128, cg_i128)
CG_COMPLEX_FIXED(u128, cg_u128)

/* ---- floating helpers ---- */
CG_INLINE double cg_sel_nan(void) { return (double)NAN; }

/* Smith's complex division (a / b), each step in the operand precision. */
CG_INLINE cg_cdouble cg_cdiv_d(cg_cdouble a, cg_cdouble b)
{
    cg_cdouble z;
    double P = a.re, Q = a.im, C = b.re, D = b.im, r, t;
    if (C != C || D != D) { z.re = (double)NAN; z.im = (double)NAN; return z; }
    if (fabs(D) < fabs(C)) {
        r = D / C; t = r * D + C;
        if (t != t || t == 0.0) { z.re = (double)NAN; z.im = (double)NAN; return z; }
        z.re = (Q * r + P) / t; z.im = (Q - P * r) / t; return z;
    }
    if (D == 0.0) { z.re = (double)NAN; z.im = (double)NAN; return z; }
    r = C / D; t = r * C + D;
    if (t != t || t == 0.0) { z.re = (double)NAN; z.im = (double)NAN; return z; }
    z.re = (P * r + Q) / t; z.im = (Q * r - P) / t; return z;
}
CG_INLINE cg_csingle cg_cdiv_f(cg_csingle a, cg_csingle b)
{
    cg_csingle z;
    float P = a.re, Q = a.im, C = b.re, D = b.im, r, t;
    if (C != C || D != D) { z.re = (float)NAN; z.im = (float)NAN; return z; }
    if (fabsf(D) < fabsf(C)) {
        r = D / C; t = r * D + C;
        if (t != t || t == 0.0f) { z.re = (float)NAN; z.im = (float)NAN; return z; }
        z.re = (Q * r + P) / t; z.im = (Q - P * r) / t; return z;
    }
    if (D == 0.0f) { z.re = (float)NAN; z.im = (float)NAN; return z; }
    r = C / D; t = r * C + D;
    if (t != t || t == 0.0f) { z.re = (float)NAN; z.im = (float)NAN; return z; }
    z.re = (P * r + Q) / t; z.im = (Q * r - P) / t; return z;
}

#endif
