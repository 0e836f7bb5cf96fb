// What the code-generation entry hands the FIR/all-pole and the
// second-order-section generators, and the calls that build and run them.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace diffeq {

struct PolesOrZerosArgs {
    bool dialogCoeffs;
    bool normalizeByA0;
    int32_t accId, prodId, tapSumId;
    int32_t numChannels, frameLength;
    int roundingMode, overflowMode;
    int32_t filterType, structure;
};

struct BiquadArgs {
    int32_t accNumId, prodNumId, accDenId, prodDenId, sectionInId, sectionOutId, multiplicandTypeId;
    int32_t numSections, numChannels, frameLength;
    int roundingMode, overflowMode;
    int32_t structure;
};

// Build the generator as a local object, run it once, destroy it.
void runPolesOrZerosGenerator(SysObjAdaptorSFun* block, void* context, const PolesOrZerosArgs& args);
void runBiquadGenerator(SysObjAdaptorSFun* block, void* context, const BiquadArgs& args);

}  // namespace diffeq
