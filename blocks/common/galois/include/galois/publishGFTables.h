// Publishes the antilog and log tables of GF(2^m) for the primitive
// polynomial p as two int32 run-time parameters, "table1" (antilog) and
// "table2" (log), each of 2^m - 1 entries. The table cache is opened and
// closed within the call.
//
// Errors (recorded on the block, nothing published):
//   m outside 2 .. 16: comm::system::extFieldDegNot2To16;
//   no memory: dspshared::system::memoryAllocationFailed(blockName).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

inline constexpr int32_t kGaloisMinDegree = 2;
inline constexpr int32_t kGaloisMaxDegree = 16;

void publishGFTables(SysObjAdaptorSFun* block, int32_t m, int32_t s, int32_t p, int32_t antilogParamIndex,
                     int32_t logParamIndex, const char* blockName);
