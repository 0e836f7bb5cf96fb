// The layout pairs of the phase and the frequency against an R x C input.
// Callable without a started block: the generator uses them too.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "carriershift/offset_layout.h"

// Dialog parameter `index` (kParamPhase or kParamFreq); (1, false) when it
// cannot be read.
OffsetPair classifyParamOffset(SysObjAdaptorSFun* block, int64_t R, int64_t C, int index);

// The frequency, from the dialog or from input 1.
OffsetPair classifyFreqOffset(SysObjAdaptorSFun* block, int64_t R, int64_t C);

// The entry of freqOffsetKernels for the block as it is sized and typed.
int selectFreqOffsetKernel(SysObjAdaptorSFun* block, int64_t R, int64_t C);

// The time between two rows: the block's sample time / R.
double rowSampleStep(SysObjAdaptorSFun* block, int64_t R);
