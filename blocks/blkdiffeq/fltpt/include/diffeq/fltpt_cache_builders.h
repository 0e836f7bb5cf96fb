// What the factory entries of the template filter objects share: view
// records over host buffers, made with new and owned by the cache once it
// is built, and the hand-over that frees what was made when an allocation
// fails (dspshared::system::memoryAllocationFailed, user data unchanged).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "diffeq/TunableDSPSFcnCache.h"
#include "diffeq/fltpt_setup.h"

namespace diffeq::fltpt {

// An element count for a view record (int32; the kernels never read it).
inline std::int32_t viewCount(std::int64_t count) {
    if (count < 0) return 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(count > kMax ? kMax : count);
}

// A view record over host memory (never frees its elements).
template <class Array, class Data>
std::unique_ptr<Array> viewOver(Data* data, std::int64_t count) {
    using Element = typename Array::value_type;
    return std::make_unique<Array>(static_cast<Element*>(data), viewCount(count));
}

// Runs `build`, which makes the views and the cache and returns the cache
// (the views then belong to it); stores it as the user data. A failed
// allocation frees what was made, reports it and leaves the user data.
template <class Build>
void buildAndStore(SysObjAdaptorSFun* block, Build build) {
    TunableDSPSFcnCache* cache = nullptr;
    try {
        cache = build();
    } catch (...) {
        reportAllocationFailure(block);
        return;
    }
    storeUserData(block, cache);
}

}  // namespace diffeq::fltpt
