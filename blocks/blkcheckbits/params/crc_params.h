// The CRC syndrome detector's four dialog parameters and the sizes derived
// from them. Every value is read truncated toward zero to 64 bits (NaN 0,
// saturating); the checks keep each one in range before it is used.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/raise_error.h"

enum CrcParam : int {
    kParamPolynomial = 0,     // P: bits r-1 .. 0 are the coefficients of x^(r-1) .. x^0
    kParamCrcLength = 1,      // r, 0 to 32
    kParamInitialState = 2,   // the register at the start of every segment
    kParamChecksumsPerFrame = 3,  // C, segments per frame
    kNumCrcParams = 4,
};

inline constexpr unsigned kCrcOptions = 0x21081022u;
inline constexpr int kRtpCrcTable = 0;
inline constexpr int kCrcTableSize = 256;
inline constexpr int kMaxCrcLength = 32;

// The dialog values (after the checks: r in 0 .. 32, C > 0).
std::int64_t readPolynomial(SysObjAdaptorSFun* block);
std::int64_t readCrcLength(SysObjAdaptorSFun* block);
std::int64_t readInitialState(SysObjAdaptorSFun* block);
std::int64_t readChecksumsPerFrame(SysObjAdaptorSFun* block);

// The low 32 bits of a 64-bit dialog value (the register's view of P and
// of the initial state, negative values as their two's-complement pattern).
inline std::uint32_t low32(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)); }
