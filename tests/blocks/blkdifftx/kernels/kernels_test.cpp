// The kernel table of the modulator and the Gray decode.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "kernels/dpsk_mod_kernels.h"

namespace {

// The output kernels stand in entries 0 and 1, double then single, and the symbol kernels follow
// in four groups of nine slots, one slot for each input type. The last entry is therefore 2 + 3 *
// 9 + 8 = 37.
TEST(DpskModKernelTable, LayoutByGroupAndInputType) {
    EXPECT_EQ(dpskModKernelTable[0].output, &writePhaseDouble);
    EXPECT_EQ(dpskModKernelTable[1].output, &writePhaseSingle);
    EXPECT_EQ(dpskModKernelTable[0].symbol, nullptr);
    for (int group = 0; group < 4; ++group) {
        std::set<DPSKModSymbolKernel> distinct;
        for (int slot = 0; slot < 9; ++slot) {
            const auto& e = dpskModKernelTable[static_cast<std::size_t>(dpskModSymbolEntry(group, slot))];
            ASSERT_NE(e.symbol, nullptr);
            EXPECT_EQ(e.output, nullptr);
            distinct.insert(e.symbol);
        }
        EXPECT_EQ(distinct.size(), 8u) << group;  // boolean reads as uint8
        // Slot 0 belongs to boolean (type id 8) and shares its kernel with slot 2, which is why
        // nine slots give only eight distinct kernels.
        EXPECT_EQ(dpskModKernelTable[static_cast<std::size_t>(dpskModSymbolEntry(group, 0))].symbol,
                  dpskModKernelTable[static_cast<std::size_t>(dpskModSymbolEntry(group, 2))].symbol);
    }
    EXPECT_EQ(dpskModSymbolGroup(true, true), 0);
    EXPECT_EQ(dpskModSymbolGroup(true, false), 1);
    EXPECT_EQ(dpskModSymbolGroup(false, true), 2);
    EXPECT_EQ(dpskModSymbolGroup(false, false), 3);
    EXPECT_EQ(dpskModSymbolEntry(3, 8), 37);
    // Slots do not follow the type ids: id 8 comes first and id 0 gets slot 7. An id outside 0 to
    // 8 gives -1, which must not reach the table as an index.
    EXPECT_EQ(dpskModInputSlot(8), 0);
    EXPECT_EQ(dpskModInputSlot(0), 7);
    EXPECT_EQ(dpskModInputSlot(9), -1);
    EXPECT_EQ(dpskModInputSlot(-1), -1);
}

TEST(GrayWordToIndex, InverseOfTheGrayCode) {
    for (int k = 1; k <= 16; ++k) {
        // Above 10 bits only each 97th index is tried, about 676 of the 65536 for k = 16.
        for (std::int32_t i = 0; i < (1 << k); i += (k > 10 ? 97 : 1)) {
            ASSERT_EQ(grayWordToIndex(i ^ (i >> 1), k), i) << k;
        }
    }
    // Each index bit is the XOR of the Gray bits from the top down to it: 110 gives 1, 1^1 = 0,
    // 0^0 = 0, so 4.
    EXPECT_EQ(grayWordToIndex(6, 3), 4);
    EXPECT_EQ(grayWordToIndex(3, 2), 2);
    EXPECT_EQ(grayWordToIndex(1, 1), 1);
}

}  // namespace
