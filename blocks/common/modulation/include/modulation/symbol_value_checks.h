// Value tests the modulators apply to every input element: a bit is exactly
// 0 or 1; an integer symbol lies in 0 .. M - 1. Floating values are tested
// in floating point before any conversion, so no value (NaN, +-Inf, 1e10,
// 2^31) reaches an undefined conversion. M is at least 1.
#pragma once

#include <cmath>
#include <cstdint>

// 8-bit (int8, uint8, boolean), 16-bit and 32-bit words by their bit pattern.
inline bool isBitValueInt8(std::uint8_t v) {
    return v <= 1u;
}
inline bool isBitValueInt16(std::uint16_t v) {
    return v <= 1u;
}
inline bool isBitValueInt32(std::uint32_t v) {
    return v <= 1u;
}
// 0.0 (also -0.0) or 1.0; NaN is no bit.
inline bool isBitValueDouble(double v) {
    return v == 0.0 || v == 1.0;
}
inline bool isBitValueSingle(float v) {
    return v == 0.0f || v == 1.0f;
}

inline bool isSymbolInRangeUInt8(std::uint8_t v, std::int32_t M) {
    return static_cast<std::int64_t>(v) <= static_cast<std::int64_t>(M) - 1;
}
inline bool isSymbolInRangeUInt16(std::uint16_t v, std::int32_t M) {
    return static_cast<std::int64_t>(v) <= static_cast<std::int64_t>(M) - 1;
}
inline bool isSymbolInRangeUInt32(std::uint32_t v, std::int32_t M) {
    return static_cast<std::int64_t>(v) <= static_cast<std::int64_t>(M) - 1;
}
inline bool isSymbolInRangeInt8(std::int8_t v, std::int32_t M) {
    return v >= 0 && static_cast<std::int64_t>(v) <= static_cast<std::int64_t>(M) - 1;
}
inline bool isSymbolInRangeInt16(std::int16_t v, std::int32_t M) {
    return v >= 0 && static_cast<std::int64_t>(v) <= static_cast<std::int64_t>(M) - 1;
}
inline bool isSymbolInRangeInt32(std::int32_t v, std::int32_t M) {
    return v >= 0 && static_cast<std::int64_t>(v) <= static_cast<std::int64_t>(M) - 1;
}
// A whole number in [0, M - 1]; NaN and infinities fail. A value that passes
// converts to int32 exactly.
inline bool isSymbolInRangeDouble(double v, std::int32_t M) {
    return v == std::floor(v) && v >= 0.0 && v <= static_cast<double>(M) - 1.0;
}
// The same on the value widened to double.
inline bool isSymbolInRangeSingle(float v, std::int32_t M) {
    return isSymbolInRangeDouble(static_cast<double>(v), M);
}

// The tests by element type, for kernels templated on it: signed words are
// tested by their bit pattern (so a negative value is no bit) and by value
// (so a negative value is no symbol).
inline bool isBitValue(std::int8_t v) {
    return isBitValueInt8(static_cast<std::uint8_t>(v));
}
inline bool isBitValue(std::uint8_t v) {
    return isBitValueInt8(v);
}
inline bool isBitValue(std::int16_t v) {
    return isBitValueInt16(static_cast<std::uint16_t>(v));
}
inline bool isBitValue(std::uint16_t v) {
    return isBitValueInt16(v);
}
inline bool isBitValue(std::int32_t v) {
    return isBitValueInt32(static_cast<std::uint32_t>(v));
}
inline bool isBitValue(std::uint32_t v) {
    return isBitValueInt32(v);
}
inline bool isBitValue(double v) {
    return isBitValueDouble(v);
}
inline bool isBitValue(float v) {
    return isBitValueSingle(v);
}

inline bool isSymbolInRange(std::int8_t v, std::int32_t M) {
    return isSymbolInRangeInt8(v, M);
}
inline bool isSymbolInRange(std::uint8_t v, std::int32_t M) {
    return isSymbolInRangeUInt8(v, M);
}
inline bool isSymbolInRange(std::int16_t v, std::int32_t M) {
    return isSymbolInRangeInt16(v, M);
}
inline bool isSymbolInRange(std::uint16_t v, std::int32_t M) {
    return isSymbolInRangeUInt16(v, M);
}
inline bool isSymbolInRange(std::int32_t v, std::int32_t M) {
    return isSymbolInRangeInt32(v, M);
}
inline bool isSymbolInRange(std::uint32_t v, std::int32_t M) {
    return isSymbolInRangeUInt32(v, M);
}
inline bool isSymbolInRange(double v, std::int32_t M) {
    return isSymbolInRangeDouble(v, M);
}
inline bool isSymbolInRange(float v, std::int32_t M) {
    return isSymbolInRangeSingle(v, M);
}
