// writeBuffer and readBuffer against a std::deque of the same elements.
#include "lnkrt/circular_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace {

// Plain bytes, so one test body serves every element size and compares elements byte by byte.
template <size_t Bytes>
using Elem = std::array<unsigned char, Bytes>;

// Byte b holds byte b % 4 of n, plus b. For n = 258 (bytes 2, 1, 0, 0) eight bytes become 2, 2, 2,
// 3, 6, 6, 6, 7. Adding b makes the repeated groups of four differ, so a copy that mixes up parts
// of an element shows.
template <size_t Bytes>
Elem<Bytes> numbered(uint32_t n)
{
    Elem<Bytes> e{};
    for (size_t b = 0; b < Bytes; ++b) e[b] = static_cast<unsigned char>((n >> (8 * (b % 4))) + b);
    return e;
}

// A ring of cap elements and its three companions, checked after every call
// against a deque of what waits and the positions counted independently.
template <size_t Bytes>
void randomInterleaving(int32_t cap, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Elem<Bytes>> ring(static_cast<size_t>(cap));
    // The write and read positions belong to one call each, but both calls update fill: writing
    // raises it, reading lowers it.
    int32_t wr = 0, rd = 0, fill = 0;
    std::deque<Elem<Bytes>> waiting;
    int64_t written = 0, read = 0;
    uint32_t next = 1;
    for (int op = 0; op < 400; ++op) {
        if (rng() % 2) {
            const int32_t room = cap - fill;
            // Anything from 0 to room inclusive, so the ring also gets filled completely, and a
            // full ring gets writes of count 0.
            const int32_t count = static_cast<int32_t>(rng() % static_cast<uint32_t>(room + 1));
            // The spare element keeps the vector from being empty when count is 0, so data() still
            // points at storage.
            std::vector<Elem<Bytes>> src(static_cast<size_t>(count) + 1);
            // The same element goes into the source and the model. Numbers run on through the
            // whole test, so a stale element left in the ring is not mistaken for a new one.
            for (int32_t i = 0; i < count; ++i) waiting.push_back(src[static_cast<size_t>(i)] = numbered<Bytes>(next++));
            writeBuffer(ring.data(), src.data(), count, &wr, &fill, cap, static_cast<int32_t>(Bytes));
            written += count;
        } else {
            // At most fill, since reading more than waits breaks readBuffer's precondition.
            const int32_t count = static_cast<int32_t>(rng() % static_cast<uint32_t>(fill + 1));
            std::vector<Elem<Bytes>> dst(static_cast<size_t>(count) + 1);
            readBuffer(ring.data(), dst.data(), count, &rd, &fill, cap, static_cast<int32_t>(Bytes));
            for (int32_t i = 0; i < count; ++i) {
                ASSERT_EQ(dst[static_cast<size_t>(i)], waiting.front()) << "op " << op << " element " << i;
                waiting.pop_front();
            }
            read += count;
        }
        ASSERT_EQ(fill, static_cast<int32_t>(waiting.size()));
        // Positions stay in 0 to cap - 1: after 10 elements through a ring of 7 the position is 3.
        ASSERT_EQ(wr, written % cap);
        ASSERT_EQ(rd, read % cap);
        // Looks into the ring itself: the i-th oldest waiting element must lie i slots after rd,
        // wrapping at cap.
        for (size_t i = 0; i < waiting.size(); ++i)
            ASSERT_EQ(ring[(static_cast<size_t>(rd) + i) % static_cast<size_t>(cap)], waiting[i]) << "op " << op;
    }
    EXPECT_GT(written, 4 * cap);  // wrapped many times
}

TEST(CircularBuffer, RandomInterleavingsKeepContentsPositionsAndFill)
{
    // A capacity of 1 is the tightest case: the position is 0 after every call, and only fill
    // changes.
    for (int32_t cap : {1, 2, 3, 7, 16}) {
        randomInterleaving<16>(cap, 1u + static_cast<unsigned>(cap));
        randomInterleaving<8>(cap, 100u + static_cast<unsigned>(cap));
        randomInterleaving<4>(cap, 200u + static_cast<unsigned>(cap));
    }
}

TEST(CircularBuffer, ExactlyTheFreeSpaceThenExactlyTheFill)
{
    const int32_t cap = 5;
    int32_t ring[cap] = {};
    // Starting at 3 splits the copy: 10 and 11 go to slots 3 and 4, then 12 to 14 to slots 0 to 2.
    // Position (3 + 5) % 5 is 3 again, so the full and the empty ring have equal positions and
    // only fill tells them apart.
    int32_t wr = 3, rd = 3, fill = 0;
    const int32_t src[cap] = {10, 11, 12, 13, 14};
    writeBuffer(ring, src, cap, &wr, &fill, cap, 4);
    EXPECT_EQ(wr, 3);
    EXPECT_EQ(fill, cap);
    const int32_t inRing[cap] = {12, 13, 14, 10, 11};
    for (int i = 0; i < cap; ++i) EXPECT_EQ(ring[i], inRing[i]);
    int32_t dst[cap] = {};
    readBuffer(ring, dst, cap, &rd, &fill, cap, 4);
    EXPECT_EQ(rd, 3);
    EXPECT_EQ(fill, 0);
    for (int i = 0; i < cap; ++i) EXPECT_EQ(dst[i], src[i]);
}

TEST(CircularBuffer, CountZeroChangesNothing)
{
    double ring[4] = {1, 2, 3, 4};
    double other[2] = {7, 8};
    // A consistent state: one element waits at slot 1, so the next write goes to slot 2.
    int32_t wr = 2, rd = 1, fill = 1;
    writeBuffer(ring, other, 0, &wr, &fill, 4, 8);
    readBuffer(ring, other, 0, &rd, &fill, 4, 8);
    EXPECT_EQ(wr, 2);
    EXPECT_EQ(rd, 1);
    EXPECT_EQ(fill, 1);
    EXPECT_EQ(ring[0], 1);
    EXPECT_EQ(ring[3], 4);
    EXPECT_EQ(other[0], 7);
}

#ifndef NDEBUG
TEST(CircularBufferDeathTest, WritingBeyondTheCapacityOrReadingBeyondTheFillStops)
{
    int32_t ring[4] = {};
    int32_t src[5] = {};
    // With 3 of 4 slots filled, a write of 2 exceeds the one free slot, a write of 5 exceeds the
    // whole ring, and a read of 4 exceeds the fill. Each call dies in a child process, so these
    // values stay the same for the next.
    int32_t wr = 0, rd = 0, fill = 3;
    EXPECT_DEATH(writeBuffer(ring, src, 2, &wr, &fill, 4, 4), "");
    EXPECT_DEATH(writeBuffer(ring, src, 5, &wr, &fill, 4, 4), "");
    EXPECT_DEATH(readBuffer(ring, src, 4, &rd, &fill, 4, 4), "");
}
#endif

}  // namespace
