// Arithmetic shared by the LLR kernels, written as the emitted C evaluates
// it: every operation rounded in the element type T, and the intrinsics of a
// single-precision function evaluated in double on the widened argument and
// rounded to single ((float)exp((double)x) in the emitted C).
#pragma once

#include <cmath>
#include <limits>

#include "callbackbridge/types.h"

namespace lnkrt_detail {

template <class T>
struct Complex;
template <>
struct Complex<double> {
    using type = creal_T;
};
template <>
struct Complex<float> {
    using type = creal32_T;
};
template <class T>
using ComplexOf = typename Complex<T>::type;

template <class T>
inline T expT(T x) { return static_cast<T>(std::exp(static_cast<double>(x))); }
template <class T>
inline T logT(T x) { return static_cast<T>(std::log(static_cast<double>(x))); }
template <class T>
inline T atan2T(T y, T x) { return static_cast<T>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
template <class T>
inline T ceilT(T x) { return static_cast<T>(std::ceil(static_cast<double>(x))); }
template <class T>
inline T floorT(T x) { return static_cast<T>(std::floor(static_cast<double>(x))); }

// |p - x|^2 as the two statements of the generated body: the real square,
// then the imaginary square added.
template <class T>
inline T squaredDistance(const ComplexOf<T>& p, const ComplexOf<T>& x) {
    T d = (p.re - x.re) * (p.re - x.re);
    d += (p.im - x.im) * (p.im - x.im);
    return d;
}

template <class T>
inline constexpr T kLargest = std::numeric_limits<T>::max();

}  // namespace lnkrt_detail
