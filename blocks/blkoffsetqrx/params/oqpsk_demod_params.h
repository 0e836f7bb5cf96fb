// The fifteen dialog parameters of the OQPSK demodulator, their readers and
// the settings derived from them (rate mode, output form, phase case, the
// floating-point path and the types of the run-time parameters).
#pragma once

#include "callbackbridge/types.h"

inline constexpr int kNumOqpskDemodParams = 15;

enum OqpskDemodParam : int {
    kParamOutputForm = 0,         // 1 bits (two per symbol), 2 integers
    kParamPhaseOffset = 1,        // radians
    kParamRateOptions = 2,        // 1 single-rate, 2 multirate, 3 by the input's frame data
    kParamBitOutputType = 3,      // output data-type popup 1..11 (bits)
    kParamIntOutputType = 4,      // output data-type popup 1..10 (integers)
    kParamRounding = 5,           // 1..7
    kParamOverflow = 6,           // 1..2
    kParamSinCosMode = 7,         // 1 as the input's word length, 2 from parameter 8
    kParamSinCosWordLength = 8,
    kParamAccumulatorMode = 9,    // 1..3
    kParamAccumulatorWordLength = 10,
    kParamAccumulatorFracLength = 11,
    kParamMappingInputMode = 12,  // 1..2
    kParamMappingInputWordLength = 13,
    kParamMappingInputFracLength = 14,
};

inline constexpr unsigned kOqpskDemodOptions = 0x21281002u;
inline constexpr unsigned kOqpskDemodExtraOption = 0x4000000u;

// Work vectors, by index.
enum OqpskDemodDWork : int {
    kDWorkReUMean = 0,
    kDWorkImUMean = 1,
    kDWorkLookup = 2,
    kDWorkIdxMSB = 3,
    kDWorkIdxLSB = 4,
    kDWorkInpSampCount = 5,
    kDWorkFirstInpHitFlag = 6,
};

// Run-time parameters of phase case 4.
inline constexpr int kRtpCosNeg = 0;
inline constexpr int kRtpSinNeg = 1;

// Rate options 1, or rate options 3 with input `port` frame-based.
bool isSingleRate(SysObjAdaptorSFun* block, int port);

bool isBitOutput(SysObjAdaptorSFun* block);
bool isIntegerOutput(SysObjAdaptorSFun* block);
// Output elements per symbol: 2 for bits, 1 for integers.
int elementsPerSymbol(SysObjAdaptorSFun* block);
// Fewest bits of one output element: 1 for bits, 2 for integers.
int minOutputWordLength(SysObjAdaptorSFun* block);
// Parameter 3 with bit output, else parameter 4.
int getOutputDataTypePopup(SysObjAdaptorSFun* block);
// The type the dialog's popup asks for (-1 left to propagation).
int getDefaultOutputDataTypeId(SysObjAdaptorSFun* block);

// Cosine and sine of minus the offset (reduced modulo 2 pi), snapped to the
// axes; untouched when the offset cannot be read.
void getNegInitPhaseCosSin(SysObjAdaptorSFun* block, double* cosOut, double* sinOut);
// The offset is no multiple of pi/2.
bool isGeneralPhaseOffset(SysObjAdaptorSFun* block);
// 0, 1, 2, 3 for offsets 0, pi/2, pi, 3 pi/2 (modulo 2 pi); 4 for any other.
int getPhaseCase(SysObjAdaptorSFun* block);

// Floating-point input, and logging other than mode 1 or simulation mode 2 or 3.
bool isFloatingPointPath(SysObjAdaptorSFun* block);
// The type of "cosNegInitPhase" and "sinNegInitPhase": a floating input's
// own type, else signed W bits with W - 1 fraction bits (W the sine/cosine
// word length in force).
int getSinCosDataTypeId(SysObjAdaptorSFun* block, int port);
