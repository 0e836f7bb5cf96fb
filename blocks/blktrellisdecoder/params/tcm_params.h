// The TCM decoder's dialog parameters and the readers through which its
// callbacks query them. Every reader reads the block record afresh.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

enum TcmParam : int {
    kParamUncodedBits = 0,     // k
    kParamCodedBits = 1,       // n
    kParamNumStates = 2,       // S
    kParamTrellisOutputs = 3,  // S x 2^k constellation indices
    kParamTrellisNextStates = 4,  // S x 2^k next states
    kParamRealPoints = 5,      // real parts of the 2^n points
    kParamImagPoints = 6,      // imaginary parts
    kParamTracebackDepth = 7,  // D
    kParamOperationMode = 8,   // 1 continuous, 2 truncated, 3 terminated
    kParamResetPort = 9,       // check box, continuous mode only
    kParamOutputType = 10,     // 1 boolean, 2 double
    kNumTcmParams = 11,
};

// The options word the decoder passes to the host.
constexpr unsigned kTcmOptions = 0x21681022u;

// Dialog parameter i, truncated toward zero to a 32-bit integer (NaN gives 0,
// values beyond the range saturate).
std::int32_t readParam(SysObjAdaptorSFun* block, int index);

// k and n, held as signed 8-bit integers once the parameter checks have
// bounded them (k up to 30, n up to 20).
std::int8_t readUncodedBits(SysObjAdaptorSFun* block);
std::int8_t readCodedBits(SysObjAdaptorSFun* block);

// Mode 1 with the reset check box set.
bool hasTcmResetPort(SysObjAdaptorSFun* block);
