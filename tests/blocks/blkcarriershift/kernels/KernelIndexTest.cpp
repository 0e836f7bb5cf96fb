// Kernel selection over a table of shapes covering all 100 entries, and the
// entries themselves: 100 distinct kernels.
#include <gtest/gtest.h>

#include <set>

#include "carriershift/freq_offset_record.h"
#include "carriershift/kernel_index.h"

namespace {

// Pins the numbering behind kernel selection, then checks that the table it indexes holds 100
// different, non-null kernels. The expected index is built from the type number t, twice single
// plus complex, and from the phase and frequency layouts. The order of kLayouts is part of the
// check, since a layout's position enters the expected matrix index.
constexpr OffsetLayout kLayouts[] = {OffsetLayout::scalar, OffsetLayout::perChannel, OffsetLayout::perRow,
                                     OffsetLayout::full};

TEST(KernelIndex, EveryShapeTypeAndLayoutReachesItsEntry) {
    std::set<int> seen;
    for (int t = 0; t < 4; ++t) {
        const bool single = t >= 2;
        const bool complex = (t % 2) == 1;
        EXPECT_EQ(selectKernelIndex(single, complex, 1, 1, OffsetLayout::scalar, OffsetLayout::scalar), t);
        seen.insert(t);
        for (int g = 0; g < 4; ++g) {
            // Bit 1 of g picks the phase layout and bit 0 the frequency layout. With g = 2 and t =
            // 1, a per-row phase and a scalar frequency give 4 + 8 + 1 = 13.
            const OffsetLayout P = (g & 2) ? OffsetLayout::perRow : OffsetLayout::scalar;
            const OffsetLayout F = (g & 1) ? OffsetLayout::perRow : OffsetLayout::scalar;
            const int column = selectKernelIndex(single, complex, 8, 1, P, F);
            EXPECT_EQ(column, 4 + 4 * g + t);
            const OffsetLayout Pc = (g & 2) ? OffsetLayout::perChannel : OffsetLayout::scalar;
            const OffsetLayout Fc = (g & 1) ? OffsetLayout::perChannel : OffsetLayout::scalar;
            const int row = selectKernelIndex(single, complex, 1, 8, Pc, Fc);
            EXPECT_EQ(row, 20 + 4 * g + t);
            seen.insert(column);
            seen.insert(row);
        }
        for (int p = 0; p < 4; ++p) {
            for (int f = 0; f < 4; ++f) {
                const int matrix = selectKernelIndex(single, complex, 3, 4, kLayouts[p], kLayouts[f]);
                EXPECT_EQ(matrix, 36 + 16 * p + 4 * f + t);
                seen.insert(matrix);
            }
        }
    }
    // 4 + 16 + 16 + 64 indices; 100 different values between 0 and 99 leave no gap and no overlap.
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 99);
}

TEST(KernelIndex, TheHundredEntriesAreDistinct) {
    std::set<FreqOffsetKernel> kernels(freqOffsetKernels.begin(), freqOffsetKernels.end());
    EXPECT_EQ(kernels.size(), 100u);
    EXPECT_EQ(kernels.count(nullptr), 0u);
}

}  // namespace
