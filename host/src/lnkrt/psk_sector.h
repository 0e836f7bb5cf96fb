// The sector of a derotated M-PSK sample, as "PSK_Opt_Approx_LLR_" computes
// it: u = atan2(im, re) * M / pi - 0.5 rounded half away from zero, a
// negative result wrapped by 2M; the conversion to int32 is the saturating
// one of generated code (NaN gives 0).
#pragma once

#include <cstdint>

#include "codegen/cg_runtime.h"
#include "llr_math.h"

namespace lnkrt_detail {

template <class T>
inline std::int32_t pskSectorByFormula(T re, T im, T scaleFactor, std::int32_t M) {
    T tmp = atan2T<T>(im, re);
    tmp = tmp * scaleFactor - static_cast<T>(0.5);
    std::int32_t index = tmp < 0 ? cg_d2s32(static_cast<double>(ceilT<T>(tmp - static_cast<T>(0.5))))
                                 : cg_d2s32(static_cast<double>(floorT<T>(tmp + static_cast<T>(0.5))));
    if (index < 0) index = index + 2 * M;
    return index;
}

}  // namespace lnkrt_detail
