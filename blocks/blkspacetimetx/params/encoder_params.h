// Dialog parameters of the OSTBC encoder (all popups, read as their first
// element truncated to an integer): 0 transmit antennas, 1 code rate (both
// read by the shared readers of ostbc/ostbc_params.h), 2 rounding and
// 3 overflow of the fixed-point output.
#pragma once

#include "callbackbridge/types.h"
#include "numformat/FxpModes.h"

inline constexpr int kNumEncoderParams = 4;
inline constexpr int kParamRounding = 2;
inline constexpr int kParamOverflow = 3;

// Popup entries 1..7 give the codes {ceil, convergent, floor, nearest,
// nearest away, nearest toward zero, zero}; the checks keep the entry in range.
fxpModeRounding_tag getEncoderRoundingMode(SysObjAdaptorSFun* block);
// Entry 1 wraps, entry 2 saturates.
fxpModeOverflow_tag getEncoderOverflowMode(SysObjAdaptorSFun* block);

// The code the block runs, from parameters 0 and 1.
struct EncoderCode {
    int numTx;    // 2, 3 or 4
    double rate;  // 1.0, 0.75 or 0.5
    int K;        // symbols per code block
    int T;        // time slots per code block
};
EncoderCode readEncoderCode(SysObjAdaptorSFun* block);
