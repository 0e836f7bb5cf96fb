// The seven dialog parameters of the OQPSK modulator, their readers and the
// settings derived from them (input form, rate mode, output data type).
#pragma once

#include "callbackbridge/types.h"

inline constexpr int kNumOqpskModParams = 7;

enum OqpskModParam : int {
    kParamInputType = 0,        // 1 bit pairs, 2 integers 0..3
    kParamPhaseOffset = 1,      // radians
    kParamRateOptions = 2,      // 1 single-rate, 2 multirate, 3 by the input's frame data
    kParamOutputTypeCode = 3,   // -1 inherited, 0 double, 1 single, 2 int8, 4 int16, 6 int32, -2 fixed point
    kParamWordLength = 4,       // fixed-point output word length, at least 2
    kParamFracLengthMode = 5,   // 1 best precision, 2 parameter 6
    kParamFracLength = 6,
};

inline constexpr unsigned kOqpskModOptions = 0x25281002u;

// Work vectors and the run-time parameter, by index.
enum OqpskModDWork : int { kDWorkLookup = 0, kDWorkIdx = 1 };
inline constexpr int kRtpModmap = 0;
inline constexpr int kModmapLength = 8;

bool isBitInput(SysObjAdaptorSFun* block);
// Input elements per symbol: 2 for bit input, 1 for integer input.
int inputBitsPerSymbol(SysObjAdaptorSFun* block);
// The rate rule on input `port` (rate options 1, or 3 with a frame-based input).
bool isSingleRate(SysObjAdaptorSFun* block, int port);

// The checks of mdlCheckParameters: popups, phase offset, output type code,
// word and fraction lengths, stopping at the first failure.
void checkOqpskModParameters(SysObjAdaptorSFun* block);
// dspshared::system::dataTypeUnsupported naming parameter 3, with its value
// and the codes the block takes.
void refuseOutputTypeCode(SysObjAdaptorSFun* block);
// The word-length check of parameter 4 and, with mode 2, the fraction-length
// check of parameter 6 (each skipped in simulation mode 1 when empty).
void checkFixptOutputLengths(SysObjAdaptorSFun* block);

// The output type the dialog asks for: -1 when left to propagation or not
// (yet) decidable; the model's data-type override applied.
int resolveOutputDataType(SysObjAdaptorSFun* block);
