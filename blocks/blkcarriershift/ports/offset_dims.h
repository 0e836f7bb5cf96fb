// The dimension rules of the phase and the frequency against input 0.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// Raises the first rule the phase or the frequency breaks.
void checkOffsetDims(SysObjAdaptorSFun* block);

// The frequency rules; false after raising. oneDimensionalPort: the
// frequency is input 1 and that input is one-dimensional.
bool checkFreqOffsetDims(SysObjAdaptorSFun* block, bool fromPort, bool oneDimensionalPort, int64_t fr, int64_t fc,
                         int64_t R, int64_t C);
