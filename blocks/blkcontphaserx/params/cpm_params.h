// The CPM demodulator's dialog parameters and the readers its callbacks
// share. Every reader reads the block record afresh; a read through a
// parameter view leaves its error (if any) pending for the caller.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// Dialog parameter indices.
enum CpmParam : int {
    kParamMaryNumber = 0,        // M
    kParamOutputType = 1,        // 1 bits, 2 integers
    kParamMapping = 2,           // 1 binary, 2 Gray
    kParamPulseShape = 3,        // 1..5; 3 spectral raised cosine, 4 Gaussian
    kParamBtProduct = 4,
    kParamMainLobeLength = 5,
    kParamRollOff = 6,
    kParamPulseLength = 7,       // L
    kParamPhaseOffset = 8,
    kParamSamplesPerSymbol = 9,  // sps
    kParamRateOptions = 10,      // 1 single-rate, 2 multirate, 3 by the input's frame data
    kParamFilter = 11,           // pulse-shaping coefficients, sps columns
    kParamPrehistory = 12,
    kParamOutputBufferIc = 13,
    kParamTracebackLength = 14,  // D
    kParamModulationIndex = 15,  // h, one or several
    kParamIndexDenominator = 16,  // P
    kParamOutputDataType = 17,   // 1 boolean, 2 int8, 3 int16, 4 int32, 5 double
    kNumCpmParams = 18,
};

enum CpmOutputType : int { kBitOutput = 1, kIntegerOutput = 2 };

// The host type id of each output data type popup (parameter 17, 1 to 5):
// boolean, int8, int16, int32, double.
inline constexpr int kCpmOutputTypeOfPopup[5] = {8, 2, 4, 6, 0};

enum CpmRateOption : int { kSingleRate = 1, kMultirate = 2, kRateByFrame = 3 };

// The options word: the demodulator's own bits, then multirate support.
constexpr unsigned kCpmOptions = 0x21281002u;
constexpr unsigned kCpmMultirateOption = 0x4000000u;

// Parameter 10, truncated toward zero.
int getRateOption(SysObjAdaptorSFun* block);
// Rate option 1, or 3 with the given input port frame-based.
bool isSingleRateProcessing(SysObjAdaptorSFun* block, int port);
// The output data type by parameters 1 and 17; bit output with an integer
// type raises comm::system::outDataTypeNotDblBoolTypBit and gives -1.
int getOutputDataTypeId(SysObjAdaptorSFun* block);

// Integer readers through parameter views naming the field.
int readMaryNumber(SysObjAdaptorSFun* block);
int readSamplesPerSymbol(SysObjAdaptorSFun* block);
// Values per output symbol: k = log2 M for bit output, else 1.
int readOutputValuesPerSymbol(SysObjAdaptorSFun* block);
