// Host storage of stored integers: container sizes, little-endian,
// sign- and zero-extension.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "numformat/Storage.h"

namespace {

using numformat::FixptFormat;

TEST(Storage, ContainerIsTheSmallestThatHoldsTheWord)
{
    // Each pair is a word length and its bytes, taken at both edges of each size. There is no step
    // between 8 and 16 bytes, so 65 bits already take 16.
    const int expect[][2] = {{1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 4}, {32, 4}, {33, 8}, {64, 8}, {65, 16}, {128, 16}};
    for (const auto& e : expect) EXPECT_EQ(e[1], numformat::containerBytes(e[0])) << e[0];
    // Word lengths outside 1 to 128 have no container and give 0.
    EXPECT_EQ(0, numformat::containerBytes(0));
    EXPECT_EQ(0, numformat::containerBytes(129));
}

TEST(Storage, StoresExtendedLittleEndian)
{
    unsigned char buf[16];
    // In 12 bits -3 is 0xffd. The low byte 0xfd comes first, and the sign fills the top four bits
    // of the second.
    numformat::storeStored(buf, -3, FixptFormat{true, 12, 0});
    EXPECT_EQ(0xfd, buf[0]);
    EXPECT_EQ(0xff, buf[1]);  // sign-extended to the container
    // Bit 11 is set here too, but the format is unsigned, so the upper byte is 0x08 and not 0xf8.
    numformat::storeStored(buf, 0x801, FixptFormat{false, 12, 0});
    EXPECT_EQ(0x01, buf[0]);
    EXPECT_EQ(0x08, buf[1]);
    numformat::storeStored(buf, -2, FixptFormat{true, 100, 0});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i == 0 ? 0xfe : 0xff, buf[i]) << i;
    // Bit 70 is bit 6 of byte 8, which holds bits 64 to 71, hence 0x40.
    numformat::storeStored(buf, static_cast<__int128>(1) << 70, FixptFormat{false, 71, 0});
    EXPECT_EQ(0x40, buf[8]);
    EXPECT_EQ(0x00, buf[15]);
}

TEST(Storage, LoadsEveryContainerSize)
{
    const int wls[] = {3, 8, 12, 16, 20, 32, 40, 64, 100, 127, 128};
    for (int wl : wls) {
        for (bool isSigned : {true, false}) {
            const FixptFormat f{isSigned, wl, 0};
            const numformat::BigInt lo = numformat::minStored(f), hi = numformat::maxStored(f);
            for (const numformat::BigInt& v : {lo, hi, numformat::BigInt(0), numformat::BigInt(isSigned ? -1 : 1)}) {
                // The extra last byte is a guard: it must still be 0xaa after the store.
                std::vector<unsigned char> buf(numformat::containerBytes(wl) + 1, 0xaa);
                numformat::storeStored(buf.data(), numformat::fromBigInt(v, f), f);
                EXPECT_EQ(0xaa, buf.back()) << "wrote past the container";
                // The comparison is made in BigInt because the largest unsigned 128-bit value,
                // 2^128 - 1, does not fit a signed __int128.
                EXPECT_EQ(v, numformat::toBigInt(numformat::loadStored(buf.data(), f), f)) << wl << " " << isSigned;
            }
        }
    }
}

TEST(Storage, LoadIgnoresBitsBeyondTheWord)
{
    const unsigned char byte = 0xf5;  // 1111 0101
    // Only the low three bits, 101, belong to the word: 5 unsigned, and 5 - 8 = -3 signed. The set
    // bits above them must not leak in.
    EXPECT_EQ(5, numformat::loadStored(&byte, FixptFormat{false, 3, 0}));
    EXPECT_EQ(-3, numformat::loadStored(&byte, FixptFormat{true, 3, 0}));  // 101
    // With all eight bits in the word, 0xf5 is 245 - 256 = -11.
    EXPECT_EQ(-11, numformat::loadStored(&byte, FixptFormat{true, 8, 0}));
}

}  // namespace
