// Short-lived dimension arrays of the dimension callbacks: taken from
// utCalloc, freed on every path out of the callback.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

class DimsScratch {
public:
    // Up to four sizes per array. ok() is false when an allocation failed.
    explicit DimsScratch(int arrays);
    ~DimsScratch();
    DimsScratch(const DimsScratch&) = delete;
    DimsScratch& operator=(const DimsScratch&) = delete;

    bool ok() const { return ok_; }
    int* array(int i) const { return arrays_[i]; }

private:
    int* arrays_[2] = {nullptr, nullptr};
    bool ok_ = true;
};

// A derived shape of up to four sizes, formed in 64 bits.
struct DerivedShape {
    int numDims = 0;
    std::int64_t sizes[4] = {0, 0, 0, 0};
    std::int64_t width() const;
};
