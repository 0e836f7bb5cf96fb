// The output writers of the kernel table: mapping, bit order and element type.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernels/psk_hard_kernels.h"
#include "modulation/hard_output_writers.h"

namespace {

// These are container numbers for hardOutputWriterIndex, not offsets in the table: kBoolean = 8
// leads to offset 0 and kSingle = 1 to offset 8.
enum Slot { kBoolean = 8, kDouble = 0, kSingle = 1, kInt8 = 2, kUint8 = 3, kInt16 = 4, kUint32 = 7 };

// Writes symbol at position into out through the writer of (form, mapping popup, container).
template <class T>
void write(bool integers, int mapping, int container, int symbol, int position, int bits, std::vector<T>& out,
           const std::int32_t* labels = nullptr) {
    PskDemodRecord r;
    // The writer gets a bare pointer, so out must already hold (position + 1) * bits elements for
    // bit output, or position + 1 for integers.
    r.output = out.data();
    r.symbolIndex = symbol;
    r.position = position;
    r.numBitsPerSymbol = bits;
    r.mapping = labels;
    const int row = kPskWriterRow0 + hardOutputWriterIndex(integers, mapping, container);
    pskHardKernelTable[static_cast<std::size_t>(row)](nullptr, nullptr, &r);
}

TEST(HardOutputWriters, BitsMostSignificantFirst) {
    // The fill of -1 reveals a write outside the symbol's own three elements; position 1 covers
    // elements 3 to 5.
    std::vector<double> out(9, -1.0);
    write(false, 1, kDouble, 5, 1, 3, out);
    EXPECT_EQ(out, (std::vector<double>{-1, -1, -1, 1, 0, 1, -1, -1, -1}));
    write(false, 2, kDouble, 5, 2, 3, out);  // Gray 5 ^ 2 = 7
    EXPECT_EQ(out, (std::vector<double>{-1, -1, -1, 1, 0, 1, 1, 1, 1}));
    std::vector<std::uint8_t> flags(3, 9);
    write(false, 1, kBoolean, 6, 0, 3, flags);
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{1, 1, 0}));
    std::vector<float> singles(3, -1.0f);
    write(false, 1, kSingle, 1, 0, 3, singles);
    EXPECT_EQ(singles, (std::vector<float>{0, 0, 1}));
}

TEST(HardOutputWriters, IntegersMappedAndNarrowed) {
    std::vector<std::int16_t> gray(2, -1);
    // Gray mapping gives 6 ^ 3 = 5. Integer output takes one element per symbol, so position 1 is
    // element 1 whatever the bit count.
    write(true, 2, kInt16, 6, 1, 3, gray);
    EXPECT_EQ(gray[1], 5);
    const std::int32_t user[4] = {3, 2, 0, 1};
    std::vector<std::int8_t> i8(1, -1);
    // The symbol indexes the user table: user[2] = 0, which is also why both bits below are 0.
    write(true, 3, kInt8, 2, 0, 2, i8, user);
    EXPECT_EQ(i8[0], 0);
    std::vector<double> bits(2, -1.0);
    write(false, 3, kDouble, 2, 0, 2, bits, user);
    EXPECT_EQ(bits, (std::vector<double>{0, 0}));
    // Integer output keeps any label: the low 8 bits in a byte, all of it in 32 bits.
    const std::int32_t wide[2] = {300, -1};
    // 300 = 256 + 44 leaves 44 in a byte, and -1 has all bits set, which leaves 255.
    std::vector<std::uint8_t> u8(2, 0);
    write(true, 3, kUint8, 0, 0, 1, u8, wide);
    write(true, 3, kUint8, 1, 1, 1, u8, wide);
    EXPECT_EQ(u8, (std::vector<std::uint8_t>{44, 255}));
    std::vector<std::uint32_t> u32(1, 0);
    write(true, 3, kUint32, 0, 0, 1, u32, wide);
    EXPECT_EQ(u32[0], 300u);
}

TEST(HardOutputWriters, BooleanAndUint8ShareOneWriter) {
    for (int integers = 0; integers < 2; ++integers) {
        for (int mapping = 1; mapping <= 3; ++mapping) {
            const int w = hardOutputWriterIndex(integers == 1, mapping, kBoolean);
            // Each output form has 27 writers, nine for each of three mappings, and boolean comes
            // first among the nine: integers with mapping 3 start at 27 + 18 = 45.
            EXPECT_EQ(w, 27 * integers + 9 * (mapping - 1));
            EXPECT_EQ(pskHardKernelTable[static_cast<std::size_t>(kPskWriterRow0 + w)],
                      pskHardKernelTable[static_cast<std::size_t>(kPskWriterRow0 + w + 2)]);
            // The neighbouring entry must differ, so a table filled with one and the same writer
            // would not pass.
            EXPECT_NE(pskHardKernelTable[static_cast<std::size_t>(kPskWriterRow0 + w)],
                      pskHardKernelTable[static_cast<std::size_t>(kPskWriterRow0 + w + 1)]);
        }
    }
    EXPECT_EQ(hardOutputWriterIndex(true, 3, -1), 45);  // an open type counts as slot 0
    // Offset 8 is the last of the nine, so 45 + 8 = 53 is the highest index in this layout.
    EXPECT_EQ(hardOutputWriterIndex(true, 3, 1), 53);
}

}  // namespace
