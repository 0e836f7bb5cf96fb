// Arithmetic shared by the LLR kernels, written as the emitted C evaluates
// it: every operation rounded in the element type T, and the intrinsics of a
// single-precision function evaluated in double on the widened argument and
// rounded to single ((float)exp((double)x) in the emitted C).
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The smallest squared distances from x to the points of two rows of half
// entries, as the generated bodies find them: from the largest finite T,
// replaced only by a strictly smaller value.
template <class T>
inline void rowMinima(const ComplexOf<T>& x, const ComplexOf<T>* constellation, const int* row0, const int* row1,
                      int half, T& min0, T& min1) {
    min0 = kLargest<T>;
    min1 = kLargest<T>;
    for (int s = 0; s < half; ++s) {
        const T d0 = squaredDistance<T>(constellation[row0[s]], x);
        if (d0 < min0) min0 = d0;
        const T d1 = squaredDistance<T>(constellation[row1[s]], x);
        if (d1 < min1) min1 = d1;
    }
}

// d[i] = squaredDistance(points[i], x) for i < n, two points an
// instruction in double (the same lane-wise subtractions, products and sum).
template <class T>
inline void squaredDistances(const ComplexOf<T>* points, int n, const ComplexOf<T>& x, T* d) {
    int i = 0;
#ifdef __SSE2__
    if constexpr (std::is_same_v<T, double>) {
        const __m128d xv = _mm_set_pd(x.im, x.re);
        for (; i + 2 <= n; i += 2) {
            const __m128d a = _mm_sub_pd(_mm_loadu_pd(&points[i].re), xv);
            const __m128d b = _mm_sub_pd(_mm_loadu_pd(&points[i + 1].re), xv);
            const __m128d aa = _mm_mul_pd(a, a);
            const __m128d bb = _mm_mul_pd(b, b);
            _mm_storeu_pd(d + i, _mm_add_pd(_mm_unpacklo_pd(aa, bb), _mm_unpackhi_pd(aa, bb)));
        }
    }
#endif
    for (; i < n; ++i) d[i] = squaredDistance<T>(points[i], x);
}

// out[i] = (a[i] - offset) / d, as divideAll below.
template <class T>
inline void offsetQuotients(const T* a, int n, T offset, T d, T* out) {
    int i = 0;
#ifdef __SSE2__
    if constexpr (std::is_same_v<T, double>) {
        const __m128d ov = _mm_set1_pd(offset);
        const __m128d dv = _mm_set1_pd(d);
        for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, _mm_div_pd(_mm_sub_pd(_mm_loadu_pd(a + i), ov), dv));
    } else {
        const __m128 ov = _mm_set1_ps(offset);
        const __m128 dv = _mm_set1_ps(d);
        for (; i + 4 <= n; i += 4) _mm_storeu_ps(out + i, _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(a + i), ov), dv));
    }
#endif
    for (; i < n; ++i) out[i] = (a[i] - offset) / d;
}

// out[s] = (a[row[s]] - offset) / d, as offsetQuotients on the gathered
// values (gathered in registers: a wide load of narrow stores would stall).
template <class T>
inline void rowOffsetQuotients(const T* a, const int* row, int n, T offset, T d, T* out) {
    int s = 0;
#ifdef __SSE2__
    if constexpr (std::is_same_v<T, double>) {
        const __m128d ov = _mm_set1_pd(offset);
        const __m128d dv = _mm_set1_pd(d);
        for (; s + 2 <= n; s += 2) {
            const __m128d v = _mm_set_pd(a[row[s + 1]], a[row[s]]);
            _mm_storeu_pd(out + s, _mm_div_pd(_mm_sub_pd(v, ov), dv));
        }
    } else {
        const __m128 ov = _mm_set1_ps(offset);
        const __m128 dv = _mm_set1_ps(d);
        for (; s + 4 <= n; s += 4) {
            const __m128 v = _mm_set_ps(a[row[s + 3]], a[row[s + 2]], a[row[s + 1]], a[row[s]]);
            _mm_storeu_ps(out + s, _mm_div_ps(_mm_sub_ps(v, ov), dv));
        }
    }
#endif
    for (; s < n; ++s) out[s] = (a[row[s]] - offset) / d;
}

// out[i] = a[i] / d, several quotients an instruction where the target has
// vector division (each quotient the same IEEE division).
template <class T>
inline void divideAll(const T* a, int n, T d, T* out) {
    int i = 0;
#ifdef __SSE2__
    if constexpr (std::is_same_v<T, double>) {
        const __m128d dv = _mm_set1_pd(d);
        for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, _mm_div_pd(_mm_loadu_pd(a + i), dv));
    } else {
        const __m128 dv = _mm_set1_ps(d);
        for (; i + 4 <= n; i += 4) _mm_storeu_ps(out + i, _mm_div_ps(_mm_loadu_ps(a + i), dv));
    }
#endif
    for (; i < n; ++i) out[i] = a[i] / d;
}

}  // namespace lnkrt_detail
