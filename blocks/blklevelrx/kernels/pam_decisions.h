// The level decision of the M-PAM demodulator: round half away from zero,
// then clamp to [0, a]. Values beyond the int32 range and NaN go through the
// one saturating conversion the generated code uses (NaN gives 0).
#pragma once

#include <cmath>
#include <cstdint>

#include "codegen/cg_runtime.h"
#include "modulation/symbol_math.h"

inline std::int32_t roundClampIndexDouble(double v, std::int32_t a) {
    const double r = roundHalfAwayFromZero(v);
    if (r >= static_cast<double>(a)) {
        return a;
    }
    if (r <= 0.0) {
        return 0;
    }
    return cg_d2s32(r);  // NaN fails both tests: 0
}

inline std::int32_t roundClampIndexSingle(float v, std::int32_t a) {
    const float r = roundHalfAwayFromZeroSingle(v);
    if (r >= static_cast<float>(a)) {
        return a;
    }
    if (r <= 0.0f) {
        return 0;
    }
    return cg_d2s32(static_cast<double>(r));
}

template <class R>
inline std::int32_t roundClampIndex(R v, std::int32_t a) {
    if constexpr (sizeof(R) == sizeof(float)) {
        return roundClampIndexSingle(v, a);
    } else {
        return roundClampIndexDouble(v, a);
    }
}
