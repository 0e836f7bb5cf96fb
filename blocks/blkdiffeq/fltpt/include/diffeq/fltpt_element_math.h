// Element arithmetic of the floating-point filter kernels: every product
// and every sum rounded on its own, in the member's precision, in the
// order written here. Complex values are creal_T / creal32_T; nothing goes
// through std::complex arithmetic.
#pragma once

#include <cmath>
#include <limits>

#include "callbackbridge/types.h"

namespace diffeq::fltpt {

template <class T>
struct ComplexOf;
template <>
struct ComplexOf<double> {
    using type = creal_T;
};
template <>
struct ComplexOf<float> {
    using type = creal32_T;
};
template <class T>
using Cx = typename ComplexOf<T>::type;

template <class T>
inline Cx<T> cx(T re, T im) {
    return Cx<T>{re, im};
}

// ---- Products -------------------------------------------------------------
inline double mul(double a, double b) { return a * b; }
inline float mul(float a, float b) { return a * b; }

// A real factor scaling each part of a complex value.
inline creal_T mul(double a, creal_T v) { return {a * v.re, a * v.im}; }
inline creal32_T mul(float a, creal32_T v) { return {a * v.re, a * v.im}; }
inline creal_T mul(creal_T v, double a) { return {v.re * a, v.im * a}; }
inline creal32_T mul(creal32_T v, float a) { return {v.re * a, v.im * a}; }

// The complex product (p·u − q·v, p·v + q·u), formed in full.
template <class C>
inline C cmul(C a, C b) {
    return C{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline creal_T mul(creal_T a, creal_T b) { return cmul(a, b); }
inline creal32_T mul(creal32_T a, creal32_T b) { return cmul(a, b); }

// A real value promoted to (a, +0) and multiplied in full with a complex one.
template <class T>
inline Cx<T> promote(T a) {
    return Cx<T>{a, T(0)};
}
template <class T>
inline Cx<T> mulPromoted(Cx<T> a, T b) {
    return cmul(a, promote(b));
}

// conj(k) times v, as the complex product of (k.re, −k.im) and v.
template <class C>
inline C conjMul(C k, C v) {
    return cmul(C{k.re, -k.im}, v);
}

// ---- Sums -----------------------------------------------------------------
inline double add(double a, double b) { return a + b; }
inline float add(float a, float b) { return a + b; }
inline creal_T add(creal_T a, creal_T b) { return {a.re + b.re, a.im + b.im}; }
inline creal32_T add(creal32_T a, creal32_T b) { return {a.re + b.re, a.im + b.im}; }

// v − p written v + (0 − p), so that the signed zeros come out as that sum
// gives them.
inline double subViaNeg(double v, double p) { return v + (0.0 - p); }
inline float subViaNeg(float v, float p) { return v + (0.0f - p); }
inline creal_T subViaNeg(creal_T v, creal_T p) { return {v.re + (0.0 - p.re), v.im + (0.0 - p.im)}; }
inline creal32_T subViaNeg(creal32_T v, creal32_T p) { return {v.re + (0.0f - p.re), v.im + (0.0f - p.im)}; }

// 0 + v: the first term of an accumulated sum (turns −0 into +0).
inline double fromZero(double v) { return 0.0 + v; }
inline float fromZero(float v) { return 0.0f + v; }
inline creal_T fromZero(creal_T v) { return {0.0 + v.re, 0.0 + v.im}; }
inline creal32_T fromZero(creal32_T v) { return {0.0f + v.re, 0.0f + v.im}; }

// ---- Division -------------------------------------------------------------
// Smith's division of (a, b) by (c, d): (NaN, NaN) when c or d is NaN;
// when |d| < |c|: r = d/c, t = r·d + c, ((b·r + a)/t, (b − a·r)/t); else
// (NaN, NaN) when d is zero; else r = c/d, t = r·c + d,
// ((a·r + b)/t, (b·r − a)/t); (NaN, NaN) when t is NaN or zero.
template <class C>
inline C cdiv(C v, C w) {
    using T = decltype(v.re);
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T a = v.re, b = v.im, c = w.re, d = w.im;
    if (c != c || d != d) return C{nan, nan};
    if (std::fabs(d) < std::fabs(c)) {
        const T r = d / c;
        const T t = r * d + c;
        if (t != t || t == T(0)) return C{nan, nan};
        return C{(b * r + a) / t, (b - a * r) / t};
    }
    if (d == T(0)) return C{nan, nan};
    const T r = c / d;
    const T t = r * c + d;
    if (t != t || t == T(0)) return C{nan, nan};
    return C{(a * r + b) / t, (b * r - a) / t};
}

// 1 / w by the same steps, with v = (1, 0).
template <class C>
inline C creciprocal(C w) {
    using T = decltype(w.re);
    return cdiv(C{T(1), T(0)}, w);
}

}  // namespace diffeq::fltpt
