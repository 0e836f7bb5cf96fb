// One use of the table cache: acquires the registry and the tables of (m, p)
// on construction and releases the registry on destruction.
#pragma once

#include <cstdint>

#include "galois/GFTableRegistry.h"

class GFTableHandle {
public:
    // s: length of a scratch array kept with the handle.
    GFTableHandle(int32_t s, int32_t m, int32_t p);
    ~GFTableHandle();
    GFTableHandle(const GFTableHandle&) = delete;
    GFTableHandle& operator=(const GFTableHandle&) = delete;

    int32_t* scratch = nullptr;
    int32_t m = 0;
    int32_t primitivePolynomial = 0;
    GFTableRegistry* registry = nullptr;
    GFTables* table = nullptr;
    int32_t s = 0;
};
