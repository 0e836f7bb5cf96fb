// Branch metrics of one trellis step: for every output symbol c (0 <= c < 2^n)
// the distance of the step's n received values from the bits of c (received
// value i pairs with bit n - 1 - i). Positions excluded by the selection vector
// (punctured or erased) add nothing.
//
// Unquantized decisions: squared Euclidean distance, +1 standing for a 0 bit and
// -1 for a 1 bit, in the input's precision. Hard and soft decisions: a value v
// costs v for a 0 bit and (2^b - 1) - v for a 1 bit, in 32-bit arithmetic
// modulo 2^32; floating values are converted with saturation (NaN gives 0).
#pragma once

#include <array>
#include <cstdint>

// metrics: 2^n values of the input's floating type; received: n values; selection: n values or null.
using UnquantizedBranchMetricFn = void (*)(void* metrics, const void* received, int32_t n, const void* selection);
// metrics: 2^n int32 values; b: soft-decision bits (1 for hard decisions).
using QuantizedBranchMetricFn = void (*)(int32_t* metrics, const void* received, int32_t n, int32_t b,
                                         const void* selection);

union BranchMetricKernel {
    UnquantizedBranchMetricFn unquantized;
    QuantizedBranchMetricFn quantized;
};

// Selection kinds, the rows of both tables.
enum class SelectionKind : int32_t {
    none = 0,            // every position counts
    punctureMask = 1,    // bytes; nonzero keeps the position
    doubleErasures = 2,  // doubles; only 0.0 keeps the position (NaN erases, -0.0 keeps)
    booleanErasures = 3, // bytes; only 0 keeps the position
};

// Position 2 x row + column, column 0 double, 1 single.
extern const std::array<UnquantizedBranchMetricFn, 8> unquantizedBranchMetricTable;
// Position 9 x row + column, column = input data type id (0 double ... 7 uint32, 8 boolean as uint8).
extern const std::array<QuantizedBranchMetricFn, 36> quantizedBranchMetricTable;

// Received floating value to int32 for quantized metrics: truncation toward
// zero, NaN to 0, values beyond the int32 range clamped.
int32_t saturatingToInt32(double x);
