// The CPM modulator's dialog parameters and the readers its callbacks share.
// Every reader reads the block record afresh; a read through a parameter view
// leaves its error (if any) pending for the caller.
#pragma once

#include "callbackbridge/types.h"
#include "cpm/param_checks.h"

// Dialog parameter indices.
enum CpmModParam : int {
    kParamMaryNumber = 0,        // M
    kParamInputType = 1,         // 1 bits, 2 integers
    kParamMapping = 2,           // 1 binary, 2 Gray
    kParamModulationIndex = 3,   // h, one or several used in turn
    kParamPulseShape = 4,        // 1..5; 3 spectral raised cosine, 4 Gaussian
    kParamBtProduct = 5,
    kParamMainLobeDuration = 6,
    kParamRollOff = 7,
    kParamPulseLength = 8,       // L
    kParamPhaseOffset = 9,
    kParamSamplesPerSymbol = 10, // sps
    kParamRateOptions = 11,      // 1 single-rate, 2 multirate, 3 by the input's frame data
    kParamFilter = 12,           // pulse-shaping coefficients, sps columns
    kParamPrehistory = 13,
    kParamOutputBufferIc = 14,
    kParamOutputDataType = 15,   // 1 double, 2 single
    kNumCpmModParams = 16,
};

enum CpmModInputType : int { kBitInput = 1, kIntegerInput = 2 };
enum CpmModMapping : int { kBinaryMapping = 1, kGrayMapping = 2 };
enum CpmModRateOption : int { kSingleRate = 1, kMultirate = 2, kRateByFrame = 3 };

constexpr unsigned kCpmModOptions = 0x25281002u;

// The parameters the pulse and prehistory rules join.
CpmPulseParams cpmModPulseParams();

// Parameter 11, truncated toward zero (1, 2 or 3).
int getCpmModRateOption(SysObjAdaptorSFun* block);
// Rate option 1, or 3 with the given input port frame-based.
bool isCpmModSingleRate(SysObjAdaptorSFun* block, int port);

// Integer readers through parameter views naming the field (the saturating
// conversion: NaN gives 0, values beyond 32 bits saturate).
int readMaryNumber(SysObjAdaptorSFun* block);
int readInputType(SysObjAdaptorSFun* block);
int readMapping(SysObjAdaptorSFun* block);
int readSamplesPerSymbol(SysObjAdaptorSFun* block);
int readPulseLength(SysObjAdaptorSFun* block);
// Input elements per symbol: k = log2 M for bit input, else 1.
int readInputValuesPerSymbol(SysObjAdaptorSFun* block);
// k of a given M: the exponent of frexp(M) minus 1 (log2 M for a power of two).
int bitsPerSymbolOfMary(int m);
