// The element steps the IIR and all-pole kernels are written in, over the
// shared element arithmetic: each picks the real, complex or mixed form at
// compile time from the types of its operands, so a kernel instance holds
// no test of precision or complexity.
#pragma once

#include <type_traits>

#include "diffeq/fltpt_element_math.h"

namespace diffeq::fltpt {

template <class V>
inline constexpr bool kIsReal = std::is_floating_point_v<V>;

// k·v. A real k meeting complex v is promoted to (k, +0) and multiplied in
// full when PromoteReal is set (its products with the zero formed), else it
// scales each part. Two complex factors give the complex product.
template <bool PromoteReal, class K, class V>
inline V product(K k, V v) {
    if constexpr (kIsReal<V>) {
        return k * v;
    } else if constexpr (kIsReal<K>) {
        if constexpr (PromoteReal) {
            return mulPromoted(v, k);
        } else {
            return mul(k, v);
        }
    } else {
        return cmul(k, v);
    }
}

// a − b, subtracted directly (part by part when complex).
template <class V>
inline V sub(V a, V b) {
    if constexpr (kIsReal<V>) {
        return a - b;
    } else {
        return V{a.re - b.re, a.im - b.im};
    }
}

// d + x where a real x meets a complex d: x joins the real part only.
template <class V, class X>
inline V addToRealPart(V d, X x) {
    if constexpr (std::is_same_v<V, X>) {
        return add(d, x);
    } else {
        return V{d.re + x, d.im};
    }
}

// 1 / a0: the real quotient, or Smith's complex reciprocal.
template <class K>
inline K reciprocal(K a0) {
    if constexpr (kIsReal<K>) {
        return K(1) / a0;
    } else {
        return creciprocal(a0);
    }
}

// v / a0: a real a0 divides a real value or each part of a complex one; a
// complex a0 divides by Smith's method.
template <class V, class K>
inline V quotient(V v, K a0) {
    if constexpr (kIsReal<V>) {
        return v / a0;
    } else if constexpr (kIsReal<K>) {
        return V{v.re / a0, v.im / a0};
    } else {
        return cdiv(v, a0);
    }
}

}  // namespace diffeq::fltpt
