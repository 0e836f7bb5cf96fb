// The FSK modulator's dialog parameters and the readers its callbacks share.
// Every reader reads the block record afresh; a read through a parameter
// view leaves its error (if any) pending for the caller.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

enum FskModParam : int {
    kParamMaryNumber = 0,        // M
    kParamInputType = 1,         // 1 bits, 2 integers
    kParamMapping = 2,           // 1 binary, 2 Gray
    kParamFreqSeparation = 3,    // delta f (Hz)
    kParamPhaseType = 4,         // 1 continuous, 2 discontinuous
    kParamSamplesPerSymbol = 5,  // N
    kParamRateOptions = 6,       // 1 single-rate, 2 multirate, 3 by the input's frame data
    kParamOutputDataType = 7,    // 1 double, 2 single
    kNumFskModParams = 8,
};

// How messages name the parameters whose fragment gives another block's
// name for them: the page calls the mapping the symbol ordering, and its
// samples per symbol N (sps on the CPM pages).
inline constexpr const char* kNameSymbolOrdering = "Symbol ordering";
inline constexpr const char* kNameSamplesPerSymbol = "Samples per symbol N";

enum FskInputType : int { kFskBitInput = 1, kFskIntegerInput = 2 };
enum FskRateOption : int { kFskSingleRate = 1, kFskMultirate = 2, kFskRateByFrame = 3 };

constexpr unsigned kFskModOptions = 0x25281002u;

// Largest width of any work vector or table (1 GB of complex doubles).
constexpr std::int64_t kMaxFskEntries = std::int64_t{1} << 26;

int getFskRateOption(SysObjAdaptorSFun* block);
bool isFskSingleRate(SysObjAdaptorSFun* block, int port);
int getFskInputType(SysObjAdaptorSFun* block);
int getFskPhaseType(SysObjAdaptorSFun* block);
int getFskMapping(SysObjAdaptorSFun* block);
bool isFskOutputDouble(SysObjAdaptorSFun* block);
bool isFskOutputSingle(SysObjAdaptorSFun* block);

// Integer readers through parameter views naming the field (the saturating
// conversion: NaN gives 0, values beyond 32 bits saturate).
int readFskMaryNumber(SysObjAdaptorSFun* block);
int readFskSamplesPerSymbol(SysObjAdaptorSFun* block);
double readFskFreqSeparation(SysObjAdaptorSFun* block);
// k: the exponent of frexp(M) minus 1 (log2 M for a power of two).
int fskBitsPerSymbol(int m);
