// The floating-point IIR filter object: its construction record, the cache
// that runs one kernel of the IIR kernel table every step, and the table.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "diffeq/TunableDSPSFcnCache.h"

class FilterFltptIIRSFcnCache;

using IirFltptKernel = void (*)(FilterFltptIIRSFcnCache* cache);

// IIR structure codes of the construction record and the kernel table.
enum IirFltptStructure : std::int32_t {
    kIirFltptDF1 = 0,
    kIirFltptDF1T = 1,
    kIirFltptDF2 = 2,
    kIirFltptDF2T = 3,
};

struct IirFltptArgs {
    SysObjAdaptorSFun* block = nullptr;
    const void* inputData = nullptr;
    void* outputData = nullptr;
    void* stateData = nullptr;
    const void* numData = nullptr;
    const void* denData = nullptr;
    std::int32_t inputPort = 0;
    bool coeffsFromDialog = false;
    bool a0IsOne = false;
    std::int32_t coeffIndex = 1;
    std::int32_t statesPerChannel = 0;
    std::int32_t frameLength = 0;
    std::int32_t numChannels = 0;
    std::int32_t numOrder = 0;
    std::int32_t denOrder = 0;
    bool oneCoeffSetPerFrame = true;
    std::int32_t* circIndex = nullptr;
    std::int32_t structure = 0;
};

// Index into the IIR kernel table: c + 2i + 4p + 8a + 16s.
constexpr int iirFltptKernelIndex(bool complexCoeffs, bool complexInput, bool single, bool a0IsOne, int structure) {
    return (complexCoeffs ? 1 : 0) + 2 * (complexInput ? 1 : 0) + 4 * (single ? 1 : 0) + 8 * (a0IsOne ? 1 : 0) +
           16 * structure;
}
constexpr int kIirFltptKernelCount = 64;

// The 64 IIR kernels: direct form I (0-15), I transposed (16-31), II
// (32-47), II transposed (48-63); in each, a0 not 1 then a0 is 1, each in
// the order double/single, real/complex input, real/complex coefficients.
extern const IirFltptKernel kIirFltptKernelTable[kIirFltptKernelCount];

class FilterFltptIIRSFcnCache : public TunableDSPSFcnCache {
public:
    // Copies the record's fields; the kernel from the block's port types.
    explicit FilterFltptIIRSFcnCache(const IirFltptArgs& args);
    // Copies the record's fields with the kernel given (no host needed).
    FilterFltptIIRSFcnCache(const IirFltptArgs& args, IirFltptKernel chosen);
    ~FilterFltptIIRSFcnCache() override = default;

    void outputs() override { kernel(this); }
    // A tuned a0 away from 1 on an a0-is-1 kernel is refused, and the
    // coefficients in force stay.
    void refreshRunTimeParams(SysObjAdaptorSFun* block) override;

    const void* inputData;
    const void* numData;
    const void* denData;
    void* stateData;
    void* outputData;
    std::int32_t statesPerChannel;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t numOrder;
    std::int32_t denOrder;
    bool oneCoeffSetPerFrame;
    bool a0IsOne;  // the kernel was chosen for a0 = 1 and never divides by it
    std::int32_t* circIndex;
    IirFltptKernel kernel;
};
