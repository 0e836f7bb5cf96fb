// The sample history of the timing-recovery blocks and its linear
// interpolation. History element e holds the sample at position
// p = L - N - 1 - e: element 0 is the newest, element L - 1 (position -N) the
// oldest. Every operation is done in the element type T, in the order the
// generated code repeats.
#pragma once

#include <cmath>
#include <cstdint>

#include "callbackbridge/types.h"

namespace timrec {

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
using Complex = typename ComplexOf<T>::type;

// A history index kept inside 0..L-1: the newest stored sample stands in for
// a newer one the history does not hold (and the oldest for an older one).
inline std::int64_t clampHistoryIndex(std::int64_t e, std::int32_t length) {
    if (e < 0) {
        return 0;
    }
    return e > length - 1 ? length - 1 : e;
}

// floor(t) as an integer position; t is kept within +-2^40 first, so the
// conversion is defined for any finite or non-finite t.
template <class T>
std::int64_t floorPosition(T floored) {
    constexpr T kLimit = static_cast<T>(1099511627776.0);
    if (!(floored > -kLimit)) {
        return -static_cast<std::int64_t>(1099511627776LL);
    }
    if (floored > kLimit) {
        return static_cast<std::int64_t>(1099511627776LL);
    }
    return static_cast<std::int64_t>(floored);
}

// (x[e-1] - x[e]) f + x[e] for each part, with both indices clamped.
template <class T>
Complex<T> interpolateAt(const Complex<T>* x, std::int32_t length, std::int64_t e, T f) {
    const Complex<T>& newer = x[clampHistoryIndex(e - 1, length)];
    const Complex<T>& older = x[clampHistoryIndex(e, length)];
    Complex<T> y;
    y.re = (newer.re - older.re) * f + older.re;
    y.im = (newer.im - older.im) * f + older.im;
    return y;
}

// y(t): the history at real position t.
template <class T>
Complex<T> interpolate(const Complex<T>* x, std::int32_t samplesPerSymbol, std::int32_t length, T t) {
    const T n = std::floor(t);
    const T f = t - n;
    const std::int64_t e = static_cast<std::int64_t>(length) - samplesPerSymbol - 1 - floorPosition(n);
    return interpolateAt<T>(x, length, e, f);
}

}  // namespace timrec
