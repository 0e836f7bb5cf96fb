// Metric arithmetic of the trellis decoders: floating metrics in their own
// precision, 32-bit integer metrics modulo 2^32 (compared as signed values).
#pragma once

#include <cstdint>

namespace acs {

inline double addMetric(double a, double b) { return a + b; }
inline float addMetric(float a, float b) { return a + b; }
inline int32_t addMetric(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline double subMetric(double a, double b) { return a - b; }
inline float subMetric(float a, float b) { return a - b; }
inline int32_t subMetric(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

} // namespace acs
