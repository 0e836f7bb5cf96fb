// The encoder's nine dialog parameters and what the callbacks derive from
// them. Every value is read truncated toward zero and saturated (NaN 0).
#pragma once

#include <cstdint>
#include <utility>

#include "callbackbridge/types.h"
#include "foundation/raise_error.h"
#include "galois/code_checks.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

enum EncoderParam : int {
    kParamCodewordLength = 0,   // N
    kParamMessageLength = 1,    // K
    kParamExtensionField = 2,   // m
    kParamPrimitivePoly = 3,
    kParamGenerator = 4,        // [g_(N-K-1) ... g_0]
    kParamShortenedLength = 5,  // S
    kParamPunctured = 6,
    kParamPunctureVector = 7,
    kParamCodeType = 8,         // 1 BCH, 2 Reed-Solomon
    kNumEncoderParams = 9,
};

inline constexpr unsigned kEncoderOptions = 0x27281002u;
inline constexpr int kBchCode = 1;
inline constexpr int kReedSolomonCode = 2;

int32_t readIntParam0(SysObjAdaptorSFun* block);
int32_t readIntParam1(SysObjAdaptorSFun* block);
int32_t readIntParam2(SysObjAdaptorSFun* block);
int32_t readIntParam3(SysObjAdaptorSFun* block);
int32_t readIntParam5(SysObjAdaptorSFun* block);
int32_t readIntParam8(SysObjAdaptorSFun* block);
int64_t readInt64Param6(SysObjAdaptorSFun* block);

// N, K, m, the polynomial and S (no error-correcting capability: 0).
CyclicCodeSettings readCodeSettings(SysObjAdaptorSFun* block);

// P: the zero entries of the puncture vector (its element count minus the
// sum of its truncated entries) when the code is punctured, else 0.
int64_t numPunctures(SysObjAdaptorSFun* block);
