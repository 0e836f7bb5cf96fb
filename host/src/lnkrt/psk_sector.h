// The sector of a derotated M-PSK sample, as "PSK_Opt_Approx_LLR_" computes
// it: u = atan2(im, re) * M / pi - 0.5 rounded half away from zero, a
// negative result wrapped by 2M; the conversion to int32 is the saturating
// one of generated code (NaN gives 0).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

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

inline double approximateAngle(double x, double y) {
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const bool steep = ay > ax;
    const double a = steep ? ax / ay : ay / ax;
    const double s = a * a;
    double r = a * (0.9998660 + s * (-0.3302995 + s * (0.1801410 + s * (-0.0851330 + s * 0.0208351))));
    if (steep) r = 1.5707963267948966 - r;
    if (x < 0) r = 3.141592653589793 - r;
    return y < 0 ? -r : r;
}

template <class T>
inline std::int32_t pskSector(T re, T im, T scaleFactor, std::int32_t M) {
    const double x = re;
    const double y = im;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const bool finite = std::fabs(x) < inf && std::fabs(y) < inf;
    if (std::fabs(static_cast<double>(scaleFactor)) <= kFastMaxScale && finite && (x != 0 || y != 0)) {
        const double u = approximateAngle(x, y) * static_cast<double>(scaleFactor);
        const double whole = std::floor(u);
        const double fraction = u - whole;
        if (fraction > kMargin && fraction < 1 - kMargin) {
            const auto index = static_cast<std::int32_t>(whole);
            return index < 0 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(index) + 2u * static_cast<std::uint32_t>(M))
                             : index;
        }
    }
    return pskSectorByFormula<T>(re, im, scaleFactor, M);
}

}  // namespace lnkrt_detail
