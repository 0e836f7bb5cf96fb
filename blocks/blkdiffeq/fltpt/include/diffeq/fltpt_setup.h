// What every floating-point factory reads from the block before it chooses
// a kernel: the frame geometry and where the coefficients come from. Every
// division by a count that may be zero is guarded here.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace diffeq {

struct FltptCoefficients {
    const void* data = nullptr;
    bool complex = false;
    std::int64_t count = 0;  // elements of the run-time parameter or port width
};

struct FltptSetup {
    bool coeffsFromDialog = false;
    std::int32_t numChannels = 0;
    std::int32_t frameLength = 0;
    bool oneCoeffSetPerFrame = true;
};

FltptSetup readFltptSetup(SysObjAdaptorSFun* block);

// Run-time parameter `index` (dialog coefficients) or input port `index`.
FltptCoefficients readFltptCoefficients(SysObjAdaptorSFun* block, const FltptSetup& setup, int index);

// Coefficients in one set: the whole count with one set per frame (or no
// samples in a frame), else count / frameLength.
std::int64_t coefficientsPerSet(std::int64_t count, const FltptSetup& setup);

// Work-vector width / numChannels; 0 with no channels.
std::int32_t statesPerChannel(std::int64_t width, std::int32_t numChannels);

// Refuses an empty coefficient set with dsp::system::emptyFilterCoeffs;
// false when it did.
bool checkCoefficientsPresent(SysObjAdaptorSFun* block, const FltptCoefficients& coeffs, std::int64_t perSet);

// Stores a new filter object as the user data, or reports
// dspshared::system::memoryAllocationFailed and leaves the user data as it
// was when the allocation fails.
template <class Cache, class... Args>
bool storeNewCache(SysObjAdaptorSFun* block, Args&&... args);

void storeUserData(SysObjAdaptorSFun* block, void* cache);
void reportAllocationFailure(SysObjAdaptorSFun* block);

template <class Cache, class... Args>
bool storeNewCache(SysObjAdaptorSFun* block, Args&&... args) {
    Cache* cache = nullptr;
    try {
        cache = new Cache(static_cast<Args&&>(args)...);
    } catch (...) {
        reportAllocationFailure(block);
        return false;
    }
    storeUserData(block, cache);
    return true;
}

}  // namespace diffeq

namespace diffeq {

// Work vector 1, "CIRCBUFFIDX", of the circular structures; null when the
// block has no such work vector.
std::int32_t* circularIndexWork(SysObjAdaptorSFun* block);

}  // namespace diffeq
