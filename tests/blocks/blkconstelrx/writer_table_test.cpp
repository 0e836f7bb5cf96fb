// The writer table: the boolean slot writes the index as a byte, integer
// and bit writers put each symbol at its own place.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/float_hard_decision.h"

TEST(QamDemodWriters, BooleanSlotWritesTheIndexAsAByte) {
    std::uint8_t out[3] = {0, 0, 0};
    GQAMDemodUserData r{};
    r.outputSignal = out;
    r.bitsPerSymbol = 4;
    r.symbolIndex = 1;
    r.nearestIndex = 13;
    gqamKernelTable[static_cast<std::size_t>(gqamWriterEntry(false, 8))](nullptr, nullptr, &r);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(gqamKernelTable[0], gqamKernelTable[2]);
    EXPECT_EQ(gqamKernelTable[9], gqamKernelTable[11]);
    std::uint8_t bits[8] = {};
    r.outputSignal = bits;
    r.nearestIndex = 6;
    gqamKernelTable[static_cast<std::size_t>(gqamWriterEntry(true, 8))](nullptr, nullptr, &r);
    EXPECT_EQ((std::vector<int>(bits, bits + 8)), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 0}));
}
