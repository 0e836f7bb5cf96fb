// Dialog parameters of the integrate-and-dump block and their readers.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace boxcar {

constexpr int kNumParams = 11;
constexpr int kParamPeriod = 0;          // N, samples per integration period
constexpr int kParamOffset = 1;          // samples discarded per channel
constexpr int kParamIntermediate = 2;    // check box: running sum at every sample
constexpr int kParamAccumMode = 3;       // accumulator data-type popup
constexpr int kParamAccumWordLength = 4;
constexpr int kParamAccumFracLength = 5;
constexpr int kParamOutputMode = 6;      // output data-type popup
constexpr int kParamOutputWordLength = 7;
constexpr int kParamOutputFracLength = 8;
constexpr int kParamRounding = 9;        // popup 1..7
constexpr int kParamOverflow = 10;       // popup 1..2

// Accumulator and output data-type modes.
constexpr int kModeSpecified = 0;
constexpr int kModeSameAsInput = 2;
constexpr int kModeNone = 3;
constexpr int kModeSameAsAccumulator = 4;
constexpr int kModeRule = 5;

constexpr unsigned kBlockOptions = 0x25081002u;

// N, truncated toward zero (saturated beyond the int32 range, which the
// parameter check rejects).
std::int32_t readPeriod(SysObjAdaptorSFun* block);
// The first offset element, truncated the same way.
std::int32_t readScalarOffset(SysObjAdaptorSFun* block);
// The check box is clear: one output per integration period.
bool isOnePerPeriod(SysObjAdaptorSFun* block);
std::int32_t readMode(SysObjAdaptorSFun* block, int index);

// Fixed-point codes of the dialog's rounding and overflow popups.
int dialogRoundingMode(SysObjAdaptorSFun* block);
int dialogOverflowMode(SysObjAdaptorSFun* block);

// Rows (first dimension) and channels (second dimension, 1 for a 1-D
// signal) of input 0 and the rows of output 0.
int inputRows(SysObjAdaptorSFun* block);
int inputChannels(SysObjAdaptorSFun* block);
int outputRows(SysObjAdaptorSFun* block);

bool errorPending(SysObjAdaptorSFun* block);

}  // namespace boxcar
