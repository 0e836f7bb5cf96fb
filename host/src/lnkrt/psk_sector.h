// The sector of a derotated M-PSK sample, as "PSK_Opt_Approx_LLR_" computes
// it: u = atan2(im, re) * M / pi - 0.5 rounded half away from zero, a
// negative result wrapped by 2M; the conversion to int32 is the saturating
// one of generated code (NaN gives 0).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "codegen/cg_runtime.h"
#include "llr_math.h"

namespace lnkrt_detail {

template <class T>
inline std::int32_t pskSectorByFormula(T re, T im, T scaleFactor, std::int32_t M) {
    T tmp = atan2T<T>(im, re);
    tmp = tmp * scaleFactor - static_cast<T>(0.5);
    std::int32_t index = tmp < 0 ? cg_d2s32(static_cast<double>(ceilT<T>(tmp - static_cast<T>(0.5))))
                                 : cg_d2s32(static_cast<double>(floorT<T>(tmp + static_cast<T>(0.5))));
    if (index < 0) index = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) + 2u * static_cast<std::uint32_t>(M));
    return index;
}

// Away from the boundaries the formula's sector is floor(angle * M / pi):
// the angle from a polynomial arctangent (error below 1e-5 rad) decides
// whenever it lies farther than kMargin sectors from a boundary; near one,
// and for the origin or a non-finite sample, the formula decides. The margin
// covers the polynomial's error and the roundings of the formula (both far
// below 1e-3 sector for a scale factor up to kFastMaxScale, M/pi of M = 64).
inline constexpr double kFastMaxScale = 32.0;
inline constexpr double kMargin = 0.01;

// The octant's angle base and the sign of the in-octant angle, by
// (y < 0) (x < 0) (|y| > |x|): angle = base + sign * r.
inline constexpr double kOctantBase[8] = {0, 1.5707963267948966, 3.141592653589793, 1.5707963267948966,
                                          0, -1.5707963267948966, -3.141592653589793, -1.5707963267948966};
inline constexpr double kOctantSign[8] = {1, -1, -1, 1, -1, 1, 1, -1};

// Coefficients of the in-octant angle r(a) = a (c0 + t (c1 + t (c2 + t (c3 + t c4)))), t = a^2,
// of the ratio a = min / max of the magnitudes.
inline constexpr double kAtanCoeffs[5] = {0.9998660, -0.3302995, 0.1801410, -0.0851330, 0.0208351};

// atan2(y, x) within 1e-5 rad, without a branch on the sample: the
// octant from three comparisons, the angle within it from a polynomial of
// min(|x|, |y|) / max(|x|, |y|) (not both 0).
inline double approximateAngle(double x, double y) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const double a = std::min(ax, ay) / std::max(ax, ay);
    const double t = a * a;
    const double* c = kAtanCoeffs;
    const double r = a * (c[0] + t * (c[1] + t * (c[2] + t * (c[3] + t * c[4]))));
    const int octant = (static_cast<int>(y < 0) << 2) | (static_cast<int>(x < 0) << 1) | static_cast<int>(ay > ax);
    return kOctantBase[octant] + kOctantSign[octant] * r;
}

template <class T>
inline std::int32_t pskSector(T re, T im, T scaleFactor, std::int32_t M) {
    const double x = re;
    const double y = im;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const bool finite = std::fabs(x) < inf && std::fabs(y) < inf;
    if (std::fabs(static_cast<double>(scaleFactor)) <= kFastMaxScale && finite && (x != 0 || y != 0)) {
        const double u = approximateAngle(x, y) * static_cast<double>(scaleFactor);
        // floor of |u| <= 32 pi, and the wrap of a negative sector, without branches
        std::int32_t index = static_cast<std::int32_t>(u);
        index -= static_cast<std::int32_t>(u < index);
        const double fraction = u - index;
        if (fraction > kMargin && fraction < 1 - kMargin) {
            const auto wrapped = static_cast<std::uint32_t>(index) +
                                 (static_cast<std::uint32_t>(index < 0) * 2u * static_cast<std::uint32_t>(M));
            return static_cast<std::int32_t>(wrapped);
        }
    }
    return pskSectorByFormula<T>(re, im, scaleFactor, M);
}

// The sectors of n derotated double samples (x times conj(c + i s)),
// equal to pskSector of each. Two samples at a time where the target has
// vector arithmetic; a lane near a boundary, at the origin or not finite
// takes the formula.
inline void pskSectorsDouble(const creal_T* x, int n, double c, double s, double scaleFactor, std::int32_t M,
                             std::int32_t* sector) {
    int e = 0;
#ifdef __SSE2__
    if (std::fabs(scaleFactor) <= kFastMaxScale) {
        const __m128d cv = _mm_set1_pd(c);
        const __m128d sv = _mm_set1_pd(s);
        const __m128d scale = _mm_set1_pd(scaleFactor);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
        const __m128d inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
        const __m128d zero = _mm_setzero_pd();
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d low = _mm_set1_pd(kMargin);
        const __m128d high = _mm_set1_pd(1 - kMargin);
        for (; e + 2 <= n; e += 2) {
            const __m128d first = _mm_loadu_pd(&x[e].re);
            const __m128d second = _mm_loadu_pd(&x[e + 1].re);
            const __m128d xr = _mm_unpacklo_pd(first, second);
            const __m128d xi = _mm_unpackhi_pd(first, second);
            const __m128d re = _mm_sub_pd(_mm_mul_pd(xr, cv), _mm_mul_pd(xi, sv));
            const __m128d im = _mm_add_pd(_mm_mul_pd(xr, sv), _mm_mul_pd(xi, cv));
            const __m128d ax = _mm_and_pd(re, magnitude);
            const __m128d ay = _mm_and_pd(im, magnitude);
            const __m128d a = _mm_div_pd(_mm_min_pd(ay, ax), _mm_max_pd(ay, ax));
            const __m128d t = _mm_mul_pd(a, a);
            __m128d r = _mm_mul_pd(t, _mm_set1_pd(kAtanCoeffs[4]));
            for (int k = 3; k >= 1; --k) r = _mm_mul_pd(t, _mm_add_pd(_mm_set1_pd(kAtanCoeffs[k]), r));
            r = _mm_mul_pd(a, _mm_add_pd(_mm_set1_pd(kAtanCoeffs[0]), r));
            const int below = _mm_movemask_pd(_mm_cmplt_pd(im, zero));
            const int left = _mm_movemask_pd(_mm_cmplt_pd(re, zero));
            const int steep = _mm_movemask_pd(_mm_cmpgt_pd(ay, ax));
            const int o0 = ((below & 1) << 2) | ((left & 1) << 1) | (steep & 1);
            const int o1 = ((below & 2) << 1) | (left & 2) | (steep >> 1);
            const __m128d angle = _mm_add_pd(_mm_set_pd(kOctantBase[o1], kOctantBase[o0]),
                                             _mm_mul_pd(_mm_set_pd(kOctantSign[o1], kOctantSign[o0]), r));
            const __m128d u = _mm_mul_pd(angle, scale);
            // floor(u): truncation, one less where that rounded up
            const __m128i truncated = _mm_cvttpd_epi32(u);
            const __m128d truncatedD = _mm_cvtepi32_pd(truncated);
            const __m128d roundedUp = _mm_cmplt_pd(u, truncatedD);
            const __m128d floorD = _mm_sub_pd(truncatedD, _mm_and_pd(roundedUp, one));
            const __m128d fraction = _mm_sub_pd(u, floorD);
            const __m128d inside = _mm_and_pd(_mm_cmpgt_pd(fraction, low), _mm_cmplt_pd(fraction, high));
            const __m128d finite = _mm_and_pd(_mm_cmplt_pd(ax, inf), _mm_cmplt_pd(ay, inf));
            const __m128d away = _mm_or_pd(_mm_cmpneq_pd(re, zero), _mm_cmpneq_pd(im, zero));
            const int fast = _mm_movemask_pd(_mm_and_pd(_mm_and_pd(inside, finite), away));
            const __m128i index = _mm_add_epi32(
                truncated, _mm_shuffle_epi32(_mm_castpd_si128(roundedUp), _MM_SHUFFLE(3, 3, 2, 0)));
            const std::int32_t i0 = _mm_cvtsi128_si32(index);
            const std::int32_t i1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(index, _MM_SHUFFLE(1, 1, 1, 1)));
            const auto wrap = [M](std::int32_t i) {
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) +
                                                 static_cast<std::uint32_t>(i < 0) * 2u * static_cast<std::uint32_t>(M));
            };
            sector[e] = (fast & 1) ? wrap(i0)
                                   : pskSectorByFormula<double>(_mm_cvtsd_f64(re), _mm_cvtsd_f64(im), scaleFactor, M);
            sector[e + 1] = (fast & 2) ? wrap(i1)
                                       : pskSectorByFormula<double>(_mm_cvtsd_f64(_mm_unpackhi_pd(re, re)),
                                                                    _mm_cvtsd_f64(_mm_unpackhi_pd(im, im)),
                                                                    scaleFactor, M);
        }
    }
#endif
    for (; e < n; ++e) {
        const double re = x[e].re * c - x[e].im * s;
        const double im = x[e].re * s + x[e].im * c;
        sector[e] = pskSector<double>(re, im, scaleFactor, M);
    }
}

}  // namespace lnkrt_detail
