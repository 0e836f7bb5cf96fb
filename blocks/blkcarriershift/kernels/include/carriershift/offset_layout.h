// How phase or frequency values spread over the R x C input elements, and
// the shape rules that choose the layout. Columns are channels, rows are
// successive samples: element (r, c) is flat element c*R + r.
#pragma once

#include <cstdint>

// The values are the weights of the kernel index.
enum class OffsetLayout : int {
    scalar = 0,      // element 0
    perChannel = 1,  // element c
    perRow = 2,      // element r
    full = 3,        // element c*R + r
};

// The pair a layout is derived from.
struct OffsetPair {
    int32_t rows = 1;
    bool perColumn = false;
};

OffsetLayout layoutOf(OffsetPair pair);

// A dialog value of N elements and nr rows against an R x C input
// (N > 0 and nr > 0: the caller has refused an empty value).
OffsetPair classifyValueShape(int64_t R, int64_t C, int64_t N, int64_t nr);

// The frequency input of width W (W > 0); rows is its first dimension when
// it is two-dimensional (rows > 0).
OffsetPair classifyPortShape(int64_t R, int64_t C, int64_t W, bool twoDimensional, int64_t rows);
