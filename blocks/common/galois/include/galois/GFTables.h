// The antilog and log tables of one field GF(2^m), built from (m, p).
#pragma once

#include <cstdint>

class GFTables {
public:
    GFTables(int32_t m, int32_t p);  // builds the tables at once
    ~GFTables();
    GFTables(const GFTables&) = delete;
    GFTables& operator=(const GFTables&) = delete;

    int32_t* antilog = nullptr;  // 2^m - 1 entries: alpha^1 .. alpha^n
    int32_t* log = nullptr;      // 2^m - 1 entries: log of 1 .. n
    int32_t m = 0;
    int32_t primitivePolynomial = 0;
};
