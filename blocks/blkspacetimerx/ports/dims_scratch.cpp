/*
 * Takes up to two zeroed four-element arrays from utCalloc, with ok_ turning false if either
 * allocation fails, and computes a shape's width as the product of its sizes.
 */
#include "ports/dims_scratch.h"

#include <cstdint>

#include "hostutil/hostutil.h"

DimsScratch::DimsScratch(int arrays) {
    for (int i = 0; i < arrays && i < 2; ++i) {
        arrays_[i] = static_cast<int*>(utCalloc(4, sizeof(int)));
        ok_ = ok_ && arrays_[i] != nullptr;
    }
}

DimsScratch::~DimsScratch() {
    utFree(arrays_[0]);
    utFree(arrays_[1]);
}

std::int64_t DerivedShape::width() const {
    std::int64_t w = 1;
    for (int i = 0; i < numDims; ++i) {
        w *= sizes[i];
        if (w > INT32_MAX) return w;  // beyond any port width: no product further on
    }
    return w;
}
