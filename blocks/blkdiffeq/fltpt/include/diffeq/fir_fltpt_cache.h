// The floating-point FIR filter object: its construction record, the cache
// that runs one kernel of the FIR kernel table every step, and the table.
#pragma once

#include <cstdint>
#include <vector>

#include "callbackbridge/types.h"
#include "diffeq/TunableDSPSFcnCache.h"

class FilterFltptFIRSFcnCache;

using FirFltptKernel = void (*)(FilterFltptFIRSFcnCache* cache);

// FIR structure codes of the construction record and the kernel table.
enum FirFltptStructure : std::int32_t {
    kFirFltptDirect = 0,
    kFirFltptTransposed = 1,
    kFirFltptLattice = 2,
    kFirFltptSymmetric = 3,
    kFirFltptAntisymmetric = 4,
};

struct FirFltptArgs {
    SysObjAdaptorSFun* block = nullptr;
    const void* inputData = nullptr;
    void* outputData = nullptr;
    void* stateData = nullptr;
    const void* coeffData = nullptr;
    std::int32_t inputPort = 0;
    bool coeffsFromDialog = false;
    std::int32_t coeffIndex = 1;
    std::int32_t numCoeffs = 0;
    std::int32_t frameLength = 0;
    std::int32_t numChannels = 0;
    std::int32_t order = 0;
    bool oneCoeffSetPerFrame = true;
    std::int32_t* circIndex = nullptr;
    std::int32_t structure = 0;
    std::int32_t numTaps = 0;
};

// Index into the FIR kernel table: c + 2i + 4p + 8s.
constexpr int firFltptKernelIndex(bool complexCoeffs, bool complexInput, bool single, int structure) {
    return (complexCoeffs ? 1 : 0) + 2 * (complexInput ? 1 : 0) + 4 * (single ? 1 : 0) + 8 * structure;
}
constexpr int kFirFltptKernelCount = 24;

// The 24 FIR kernels: direct form (0-7), transposed (8-15), lattice
// (16-23), each in the order double/single, real/complex input,
// real/complex coefficients.
extern const FirFltptKernel kFirFltptKernelTable[kFirFltptKernelCount];

class FilterFltptFIRSFcnCache : public TunableDSPSFcnCache {
public:
    // Copies the record's fields; the kernel from the block's port types.
    explicit FilterFltptFIRSFcnCache(const FirFltptArgs& args);
    // Copies the record's fields with the kernel given (no host needed).
    FilterFltptFIRSFcnCache(const FirFltptArgs& args, FirFltptKernel chosen);
    ~FilterFltptFIRSFcnCache() override = default;

    void outputs() override { kernel(this); }
    void refreshRunTimeParams(SysObjAdaptorSFun* block) override;

    const void* inputData;
    const void* coeffData;
    void* stateData;
    void* outputData;
    std::int32_t numCoeffs;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t order;
    bool oneCoeffSetPerFrame;
    std::int32_t* circIndex;
    FirFltptKernel kernel;
    // The linear history and frame of the block kernel (direct form, real
    // coefficients, one set per frame); empty for every other kernel.
    std::vector<double> scratch;
};

// The block kernels of the direct form with real coefficients and one set
// per frame, by precision and input complexity (null for other members).
FirFltptKernel firFltptBlockKernel(int tableIndex);
bool isFirFltptBlockKernel(FirFltptKernel kernel);
