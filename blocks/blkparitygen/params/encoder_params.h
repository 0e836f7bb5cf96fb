// The LDPC encoder's thirteen dialog parameters, its work vectors and
// run-time parameters. Scalars are read truncated toward zero and saturated
// (NaN 0).
#pragma once

#include <cstdint>
#include <string>

#include "callbackbridge/types.h"

enum EncoderParam : int {
    kParamInfoBits = 0,     // K
    kParamParityBits = 1,   // N - K
    kParamMethod = 2,       // -1, 0 or 1
    kParamFirstArray = 3,   // 3 .. 12: the arrays of run-time parameters 0 .. 9
    kNumEncoderParams = 13,
};

enum EncoderRunTimeParam : int {
    kRtpARowIndices = 0,
    kRtpARowStartLoc = 1,
    kRtpAColumnSum = 2,
    kRtpBRowIndices = 3,
    kRtpBRowStartLoc = 4,
    kRtpBColumnSum = 5,
    kRtpLRowIndices = 6,
    kRtpLRowStartLoc = 7,
    kRtpLColumnSum = 8,
    kRtpRowOrder = 9,
    kNumRunTimeParams = 10,
};

enum EncoderDWork : int {
    kDWorkInput = 0,    // "Int8Input", K
    kDWorkOutput = 1,   // "Int8Output", N
    kDWorkReorder = 2,  // "ReorderBuffer", N - K: only when reordering
};

inline constexpr unsigned kEncoderOptions = 0x23281002u;

int32_t readParam(SysObjAdaptorSFun* block, int index);

// How messages name dialog parameter `index`, as the block's page does:
// "Parameter 7 (B, column starts)".
std::string encoderParamName(int index);

// The codeword length N = K + (N - K) within int32, else
// comm::system::frameSizeTooLarge with parameters 0 and 1 and their values.
bool codewordLengthFits(SysObjAdaptorSFun* block, int64_t K, int64_t parity);

// Reordering is on: the first element of the registered row order is 0 or
// more (false before registration or for an empty order).
bool reorderRows(SysObjAdaptorSFun* block);
