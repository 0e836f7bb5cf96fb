/*
 * Runs the bit-by-bit division ahead of time for each possible index, so the segment kernels can
 * advance by a whole chunk with one look-up.
 */
#include "checkbits/CrcKernels.h"

#include <algorithm>

void buildCrcTable(std::uint32_t polynomial, int r, std::uint32_t* table) {
    std::fill_n(table, 256, 0u);
    if (r <= 0) return;
    const std::uint32_t top = std::uint32_t{1} << (r - 1);
    const std::uint32_t mask = ((2 * top) - 2) | 1;  // 2^r - 1, also for r = 32
    const int n = std::min(r, 8);
    const int shift = r >= 8 ? r - 8 : 0;
    for (std::uint32_t v = 0; v < (std::uint32_t{1} << n); ++v) {
        std::uint32_t c = v << shift;
        for (int i = 0; i < n; ++i) {
            c = (c & top) != 0 ? (c << 1) ^ polynomial : c << 1;
        }
        // For r = 3, P = 3 and v = 6, c runs through 15, 29 and 57, and 57 & 7 = 1.
        table[v] = c & mask;
    }
}
