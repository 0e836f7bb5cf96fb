// The floating-point all-pole filter object: the cache that runs one kernel
// of the all-pole kernel table every step, and the table.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "diffeq/TunableDSPSFcnCache.h"

class FilterFltptAllPoleSFcnCache;

using AllPoleFltptKernel = void (*)(FilterFltptAllPoleSFcnCache* cache);

// Index into the all-pole kernel table: c + 2i + 4p + 8a + 16f for the
// direct form (f = 0) and the transposed form (f = 1); 32 + c + 2i + 4p for
// the lattice, which has no a0 variant.
constexpr int allPoleFltptKernelIndex(bool complexCoeffs, bool complexInput, bool single, bool a0IsOne,
                                      bool transposed) {
    return (complexCoeffs ? 1 : 0) + 2 * (complexInput ? 1 : 0) + 4 * (single ? 1 : 0) + 8 * (a0IsOne ? 1 : 0) +
           16 * (transposed ? 1 : 0);
}
constexpr int allPoleLatticeKernelIndex(bool complexCoeffs, bool complexInput, bool single) {
    return 32 + (complexCoeffs ? 1 : 0) + 2 * (complexInput ? 1 : 0) + 4 * (single ? 1 : 0);
}
constexpr int kAllPoleFltptKernelCount = 40;

// The 40 all-pole kernels: direct form (0-15), transposed (16-31), each a0
// not 1 then a0 is 1; the lattice (32-39); each group of eight in the order
// double/single, real/complex input, real/complex coefficients.
extern const AllPoleFltptKernel kAllPoleFltptKernelTable[kAllPoleFltptKernelCount];

class FilterFltptAllPoleSFcnCache : public TunableDSPSFcnCache {
public:
    // The eleven values in their order; the last one is the kernel table
    // index, checked by the factory.
    FilterFltptAllPoleSFcnCache(const void* inputData, const void* coeffData, void* stateData, void* outputData,
                                std::int32_t statesPerChannel, std::int32_t frameLength, std::int32_t numChannels,
                                std::int32_t order, bool oneCoeffSetPerFrame, std::int32_t* circIndex,
                                int kernelIndex);
    ~FilterFltptAllPoleSFcnCache() override = default;

    void outputs() override { kernel(this); }
    // A tuned a0 away from 1 on an a0-is-1 kernel is refused, and the
    // coefficients in force stay.
    void refreshRunTimeParams(SysObjAdaptorSFun* block) override;

    const void* inputData;
    const void* coeffData;
    void* stateData;
    void* outputData;
    std::int32_t statesPerChannel;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t order;
    bool oneCoeffSetPerFrame;
    bool a0IsOne;  // the kernel was chosen for a0 = 1 and never divides by it
    std::int32_t* circIndex;
    AllPoleFltptKernel kernel;
};
