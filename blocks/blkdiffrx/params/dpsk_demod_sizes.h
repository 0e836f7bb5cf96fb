// Work-vector widths and table sizes of the M-DPSK demodulator, computed in
// 64 bits before anything is narrowed to the host's 32-bit widths.
#pragma once

#include <cstdint>

struct DpskDemodSizes {
    std::int64_t phDiffWidth = 0;  // M + 1 elements
    std::int64_t phDiffBytes = 0;  // in the input's element size
    std::int64_t tableBytes = 0;   // M doubles of the scratch table
    bool fits = false;             // M >= 1 and every width fits the host's int
};

// elementBytes: 8 for a double input, 4 for a single one.
DpskDemodSizes dpskDemodSizes(std::int64_t M, int elementBytes);
