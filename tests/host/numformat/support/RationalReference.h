// An independent model of fixed-point quantisation on exact rationals, for
// tests: the rounding codes written as floor/ceil rules, overflow by
// modular arithmetic.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

namespace fixref {

using Int = boost::multiprecision::cpp_int;
using Rational = boost::multiprecision::cpp_rational;

struct Format {
    bool isSigned;
    int wordLength;
    int fracLength;
};

struct Result {
    Int stored;
    bool overflow = false;
    bool inexact = false;
};

inline Int pow2(int n)
{
    return Int(1) << n;
}

// 2^e as a rational (e may be negative).
inline Rational scale2(int e)
{
    return e >= 0 ? Rational(pow2(e)) : Rational(Int(1), pow2(-e));
}

inline Int floorOf(const Rational& s)
{
    const Int n = boost::multiprecision::numerator(s);
    const Int d = boost::multiprecision::denominator(s);  // > 0
    Int q = n / d;                                        // toward zero
    if (q * d != n && n < 0) q -= 1;
    return q;
}

inline Int roundOf(const Rational& s, int code)
{
    const Int fl = floorOf(s);
    if (Rational(fl) == s) return fl;
    const Int cl = fl + 1;
    const Rational frac = s - Rational(fl);
    const Rational half(1, 2);
    switch (code) {
    case 0: return s > 0 ? fl : cl;
    case 1: return frac >= half ? cl : fl;
    case 2: return cl;
    case 4: return frac > half ? cl : (frac < half ? fl : (s > 0 ? fl : cl));
    case 5: return frac > half ? cl : (frac < half ? fl : (s > 0 ? cl : fl));
    case 6: return frac > half ? cl : (frac < half ? fl : (fl % 2 == 0 ? fl : cl));
    default: return fl;
    }
}

inline Int minOf(const Format& f)
{
    return f.isSigned ? Int(-pow2(f.wordLength - 1)) : Int(0);
}
inline Int maxOf(const Format& f)
{
    return pow2(f.isSigned ? f.wordLength - 1 : f.wordLength) - 1;
}

// Quantises x to f: round x * 2^fracLength with the rounding code, then wrap
// (overflow 0) or saturate.
inline Result quantize(const Rational& x, const Format& f, int rounding, int overflow)
{
    Result r;
    const Rational s = x * scale2(f.fracLength);
    Int v = roundOf(s, rounding);
    r.inexact = Rational(v) != s;
    const Int lo = minOf(f), hi = maxOf(f);
    if (v < lo || v > hi) {
        r.overflow = true;
        if (overflow == 0) {
            const Int m = pow2(f.wordLength);
            Int t = (v - lo) % m;
            if (t < 0) t += m;
            v = t + lo;
        } else {
            v = v < lo ? lo : hi;
        }
    }
    r.stored = v;
    return r;
}

// The real value of a stored integer.
inline Rational value(const Int& stored, int fracLength)
{
    return Rational(stored) * scale2(-fracLength);
}

}  // namespace fixref
