// Dialog parameters of the OSTBC combiner, by index. 0 transmit antennas,
// 1 code rate and 2 receive antennas are read by the shared readers of
// ostbc/ostbc_params.h; the others set the fixed-point arithmetic.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "numformat/FxpModes.h"

inline constexpr int kNumCombinerParams = 20;
inline constexpr int kParamRounding = 3;
inline constexpr int kParamOverflow = 4;
inline constexpr int kParamProdOutMode = 5;       // 1 full precision, 2 specified
inline constexpr int kParamProdOutWordLength = 6;
inline constexpr int kParamProdOutFracLength = 7;
inline constexpr int kParamAccumMode = 8;         // 1 full precision, 2 as product output, 3 specified
inline constexpr int kParamAccumWordLength = 9;
inline constexpr int kParamAccumFracLength = 10;
inline constexpr int kParamEnergyProdMode = 11;   // 1 full precision, 2 as product output, 3 specified
inline constexpr int kParamEnergyProdWordLength = 12;
inline constexpr int kParamEnergyProdFracLength = 13;
inline constexpr int kParamEnergyAccumMode = 14;  // 1 full precision, 2 as energy product,
                                                  // 3 as accumulator, 4 specified
inline constexpr int kParamEnergyAccumWordLength = 15;
inline constexpr int kParamEnergyAccumFracLength = 16;
inline constexpr int kParamDivisionMode = 17;     // 1 as accumulator, 2 specified
inline constexpr int kParamDivisionWordLength = 18;
inline constexpr int kParamDivisionFracLength = 19;

// A popup entry or a fraction length: element 0 truncated, saturated to 32 bits.
std::int32_t readCombinerInt(SysObjAdaptorSFun* block, int index);
// A word length: element 0 truncated through 64 bits to unsigned 32 bits.
std::uint32_t readCombinerWordLength(SysObjAdaptorSFun* block, int index);

// Entries 1..7 give {ceil, convergent, floor, nearest, nearest away,
// nearest toward zero, zero}; anything else rounds toward -infinity.
fxpModeRounding_tag getCombinerRoundingMode(SysObjAdaptorSFun* block);
// Entry 2 saturates, anything else wraps.
fxpModeOverflow_tag getCombinerOverflowMode(SysObjAdaptorSFun* block);
