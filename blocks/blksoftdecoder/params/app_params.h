// The APP decoder's dialog parameters and the readers through which its
// callbacks query them. Every reader reads the block record afresh.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

enum AppParam : int {
    kParamUncodedBits = 0,        // k
    kParamCodedBits = 1,          // n
    kParamNumStates = 2,          // S
    kParamTrellisOutputs = 3,     // S x 2^k output symbols
    kParamTrellisNextStates = 4,  // S x 2^k next states
    kParamTermination = 5,        // 2 terminated, else truncated
    kParamAlgorithm = 6,          // 1 true APP, 2 max*, 3 max
    kParamMaxStarTable = 7,       // max* correction table
    kParamMaxStarTableLength = 8, // entries of the table in use
    kParamMaxStarScale = 9,       // max* scale factor
    kNumAppParams = 10,
};

// How messages name parameter 7, as the page does (its fragment says "Max*
// correction table").
inline constexpr const char* kNameMaxStarTable = "Max* table";

// Bounds of k and n: 2^k and the output bits of a 32-bit output symbol.
constexpr int kMaxAppUncodedBits = 30;
constexpr int kMaxAppCodedBits = 32;

// The options word the decoder passes to the host.
constexpr unsigned kAppOptions = 0x21281022u;

// Dialog parameter i, truncated toward zero to a 32-bit integer (NaN gives 0,
// values beyond the range saturate).
std::int32_t readParam(SysObjAdaptorSFun* block, int index);

// k and n, held as signed 8-bit integers once the parameter checks have
// bounded them.
std::int8_t readUncodedBits(SysObjAdaptorSFun* block);
std::int8_t readCodedBits(SysObjAdaptorSFun* block);
