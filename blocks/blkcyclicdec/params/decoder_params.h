// The decoder's twelve dialog parameters and what the callbacks derive from
// them. Every value is read truncated toward zero and saturated (NaN 0).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "galois/code_checks.h"

enum DecoderParam : int {
    kParamCodewordLength = 0,   // N
    kParamMessageLength = 1,    // K
    kParamExtensionField = 2,   // m
    kParamCapability = 3,       // t
    kParamPrimitivePoly = 4,
    kParamPowerOfAlpha = 5,     // b
    kParamShortenedLength = 6,  // S
    kParamPunctured = 7,
    kParamPunctureVector = 8,
    kParamErasureInput = 9,
    kParamErrorCountOutput = 10,
    kParamCodeType = 11,        // 1 BCH, else Reed-Solomon
    kNumDecoderParams = 12,
};

inline constexpr unsigned kDecoderOptions = 0x23081002u;
inline constexpr int kBchCode = 1;

int32_t readParam(SysObjAdaptorSFun* block, int index);
bool hasErasureInput(SysObjAdaptorSFun* block);
bool hasErrorCountOutput(SysObjAdaptorSFun* block);
bool isBchCode(SysObjAdaptorSFun* block);

// N, K, m, t, the polynomial, b and S.
CyclicCodeSettings readCodeSettings(SysObjAdaptorSFun* block);

// P: the zero entries of the puncture vector (its element count minus the
// sum of its truncated entries) when the code is punctured, else 0.
int64_t numPunctures(SysObjAdaptorSFun* block);

// N - P, the received symbols per codeword (not positive only for settings
// the parameter checks reject).
int64_t receivedLength(SysObjAdaptorSFun* block);
