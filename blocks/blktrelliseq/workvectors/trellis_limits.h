// The sizes of the equalizer's trellis storage, formed in 64 bits and tested
// against the state limits before anything is registered.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

struct MlseSizes {
    std::int32_t states = 0;    // N
    std::int32_t branches = 0;  // M N
    std::int32_t expected = 0;  // M N sps
    std::int32_t survivors = 0; // (D + 1) N
    std::int32_t taps = 0;      // (L + 1) sps
};

// Sizes for M points, channel memory L, sps and D. Above 1048575 states, or
// when a width exceeds the 32-bit range, raises comm:system:trellisStatesTooBig
// and answers false; above 65535 states warns comm:system:excessiveTrellisMemory.
bool checkTrellisSizes(SysObjAdaptorSFun* block, std::int32_t m, std::int32_t l, std::int32_t sps, std::int32_t depth,
                       MlseSizes& sizes);
