// How a received value enters the hard and soft branch metrics: whether its
// position counts, by the kind of selection the frame carries (puncturing,
// erasures, none), and its 32-bit pattern.
#pragma once

#include <cstdint>
#include <type_traits>

#include "vitdec/BranchMetrics.h"

namespace vitdec {

template <SelectionKind K>
inline bool positionCounts(const void* selection, int64_t i)
{
    if constexpr (K == SelectionKind::none) {
        return true;
    } else if constexpr (K == SelectionKind::punctureMask) {
        return static_cast<const uint8_t*>(selection)[i] != 0;
    } else if constexpr (K == SelectionKind::doubleErasures) {
        return static_cast<const double*>(selection)[i] == 0.0;
    } else {
        return static_cast<const uint8_t*>(selection)[i] == 0;
    }
}

// Floating values truncated with saturation, signed integers sign-extended,
// unsigned ones zero-extended, 32-bit ones as they are.
template <typename T>
inline uint32_t quantizedValue(T x)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<uint32_t>(saturatingToInt32(static_cast<double>(x)));
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        return x;
    } else {
        return static_cast<uint32_t>(static_cast<int32_t>(x));
    }
}

// The largest b-bit decision value, 2^b - 1 (0 for b <= 0).
inline uint32_t largestCodeValue(int32_t b)
{
    if (b <= 0) {
        return 0;
    }
    return b >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << b) - 1u;
}

} // namespace vitdec
