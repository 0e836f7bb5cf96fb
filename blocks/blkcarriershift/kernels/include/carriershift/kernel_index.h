// The entry of freqOffsetKernels for an input and its two layouts.
#pragma once

#include <cstdint>

#include "carriershift/offset_layout.h"

inline constexpr int kNumFreqOffsetKernels = 100;

// 0..99: groups of four (real double, complex double, real single, complex
// single) for one element, one column, one row, then 64 matrix entries.
int selectKernelIndex(bool single, bool complex, int64_t R, int64_t C, OffsetLayout phase, OffsetLayout freq);
