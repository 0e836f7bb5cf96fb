// The 64-bit size computation and the layout of the kernel table.
#include <gtest/gtest.h>

#include <cstdint>

#include "kernels/dpsk_demod_kernels.h"
#include "params/dpsk_demod_sizes.h"

namespace {

// With M = 2^30 the width is M + 1 = 1073741825 elements, and at 8 bytes each the byte counts
// exceed 32 bits.
TEST(DpskDemodSizes, ExactForTheLargestM) {
    const std::int64_t M = std::int64_t{1} << 30;
    const DpskDemodSizes d = dpskDemodSizes(M, 8);
    EXPECT_TRUE(d.fits);
    EXPECT_EQ(d.phDiffWidth, 1073741825);
    EXPECT_EQ(d.phDiffBytes, 8589934600);
    EXPECT_EQ(d.tableBytes, 8589934592);
    const DpskDemodSizes s = dpskDemodSizes(M, 4);
    // Four-byte elements still pass 2^32, by 4, so a 32-bit product would wrap to 4.
    EXPECT_EQ(s.phDiffBytes, 4294967300);
}

TEST(DpskDemodSizes, WidthsBeyondTheHostsIntDoNotFit) {
    EXPECT_FALSE(dpskDemodSizes(2147483647, 8).fits);  // M + 1 overflows int32
    EXPECT_FALSE(dpskDemodSizes(std::int64_t{1} << 40, 8).fits);
    EXPECT_FALSE(dpskDemodSizes(0, 8).fits);
    // The largest M that fits, since M + 1 is then exactly the int32 maximum.
    EXPECT_TRUE(dpskDemodSizes(2147483646, 8).fits);
}

TEST(DpskDemodKernelTable, EntriesByFormMappingAndContainer) {
    EXPECT_EQ(dpskDemodKernelTable[36], &decideDPSKSymbolDouble);
    EXPECT_EQ(dpskDemodKernelTable[37], &decideDPSKSymbolSingle);
    // Each form and mapping pair owns nine consecutive entries, starting at 0, 9, 18 and 27; the
    // container picks the offset. Double has offset 7, so binary bits give 9 + 7 = 16. The two
    // decision kernels follow at 36 and 37.
    EXPECT_EQ(dpskDemodWriterEntry(false, false, 8), 0);   // Gray bits, boolean
    EXPECT_EQ(dpskDemodWriterEntry(false, true, 0), 16);   // binary bits, double
    EXPECT_EQ(dpskDemodWriterEntry(true, false, 1), 26);   // Gray index, single
    EXPECT_EQ(dpskDemodWriterEntry(true, true, 7), 33);    // binary index, uint32
    for (int group = 0; group < 4; ++group) {
        EXPECT_EQ(dpskDemodKernelTable[static_cast<std::size_t>(9 * group)],
                  dpskDemodKernelTable[static_cast<std::size_t>(9 * group + 2)]);
    }
    for (const auto k : dpskDemodKernelTable) EXPECT_NE(k, nullptr);
}

}  // namespace
