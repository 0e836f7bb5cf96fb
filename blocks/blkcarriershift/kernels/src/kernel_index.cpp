/*
 * Folds element type, input shape and both layouts into the number that entry() in the kernel
 * table decodes.
 */
#include "carriershift/kernel_index.h"

int selectKernelIndex(bool single, bool complex, int64_t R, int64_t C, OffsetLayout phase, OffsetLayout freq) {
    const int t = 2 * (single ? 1 : 0) + (complex ? 1 : 0);
    if (R > 1 && C > 1) return 36 + 16 * static_cast<int>(phase) + 4 * static_cast<int>(freq) + t;
    if (R * C > 1) {
        // Weights 8 and 4 are the two bits of entry()'s g.
        return t + (C > 1 ? 20 : 4) + (phase != OffsetLayout::scalar ? 8 : 0) +
               (freq != OffsetLayout::scalar ? 4 : 0);
    }
    return t;
}
