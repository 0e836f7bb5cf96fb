// The shared writer family with a record of its own field names that
// advances its position after every symbol, and the container-to-slot map.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "modulation/hard_output_writers.h"

namespace {

// Drives the hard-decision writers through a record that is foreign to them. OwnFields tells the
// writer templates where the decided index, position, bit count and output pointer live, and its
// advance moves the position after each symbol. A test sets the record, calls one slot of a writer
// row, then checks the output and the position. Because the position persists across calls, a test
// that changes the output pointer must also reset it.
struct OwnRecord {
    std::int32_t decided = 0;
    std::int32_t written = 0;
    std::int32_t k = 0;
    void* out = nullptr;
};

struct OwnFields {
    static std::int32_t index(const OwnRecord* r) { return r->decided; }
    static std::int32_t position(const OwnRecord* r) { return r->written; }
    static int bitsPerSymbol(const OwnRecord* r) { return r->k; }
    static void* output(const OwnRecord* r) { return r->out; }
    static void advance(OwnRecord* r) { ++r->written; }
};

template <HardOutputForm Form, SymbolMapping Map>
const auto kRow = hardOutputSlotRow<OwnRecord, Form, Map, OwnFields>();

// The natural index of a Gray word: the XOR of all its right shifts.
std::uint32_t grayDecode(std::uint32_t g) {
    // Doubling the shift folds in all right shifts in five steps. For g = 5 (101): 5 ^ 2 = 7, then
    // 7 ^ 1 = 6, and larger shifts add 0, so the index is 6.
    for (std::uint32_t s = 1; s < 32; s <<= 1) {
        g ^= g >> s;
    }
    return g;
}

TEST(HardOutputSlots, ContainerToSlot) {
    const int expected[] = {7, 8, 1, 2, 3, 4, 5, 6, 0};  // ids 0 .. 8
    for (int id = 0; id <= 8; ++id) {
        EXPECT_EQ(hardOutputSlotOfContainer(id), expected[id]) << id;
    }
    // An unset type (-1) falls back to slot 0, the slot that id 8 also gets.
    EXPECT_EQ(hardOutputSlotOfContainer(-1), 0);
}

TEST(HardOutputWriters, BooleanAndUint8SlotsShareOneWriter) {
    const auto row = hardOutputSlotRow<OwnRecord, HardOutputForm::bits, SymbolMapping::gray, OwnFields>();
    EXPECT_EQ(row[0], row[2]);
    EXPECT_NE(row[1], row[2]);
}

TEST(HardOutputWriters, GrayIndicesDecodeBackForEveryM) {
    const auto row = kRow<HardOutputForm::integers, SymbolMapping::gray>;
    for (int m = 2; m <= 256; m *= 2) {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(m));
        // A fresh record for each m restarts the position at 0; the loop sets just the index, and
        // the writer moves the position.
        OwnRecord r;
        r.out = out.data();
        for (int i = 0; i < m; ++i) {
            r.decided = i;
            row[6](nullptr, nullptr, &r);  // uint32 container
        }
        ASSERT_EQ(r.written, m);
        for (int i = 0; i < m; ++i) {
            const std::uint32_t g = out[static_cast<std::size_t>(i)];
            EXPECT_EQ(g, static_cast<std::uint32_t>(i ^ (i >> 1)));
            EXPECT_EQ(grayDecode(g), static_cast<std::uint32_t>(i)) << "M " << m;
        }
    }
}

TEST(HardOutputWriters, BitsMostSignificantFirstAndAdvance) {
    // M = 8, index 6: binary 1 1 0, Gray 1 0 1; written at consecutive symbols.
    std::vector<double> out(6, -1.0);
    OwnRecord r;
    r.k = 3;
    r.out = out.data();
    r.decided = 6;
    // Slot 7 writes doubles. The first call fills elements 0 to 2; the position is then 1, so the
    // second starts at 1 * 3 and fills 3 to 5. Gray of 6 is 6 ^ 3 = 5, that is 1 0 1.
    kRow<HardOutputForm::bits, SymbolMapping::binary>[7](nullptr, nullptr, &r);
    kRow<HardOutputForm::bits, SymbolMapping::gray>[7](nullptr, nullptr, &r);
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(out, (std::vector<double>{1, 1, 0, 1, 0, 1}));
}

TEST(HardOutputWriters, EveryContainerCarriesTheSameValue) {
    OwnRecord r;
    r.decided = 5;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    float f32 = 0;
    r.out = &u8;
    kRow<HardOutputForm::integers, SymbolMapping::binary>[0](nullptr, nullptr, &r);
    // The previous call advanced the position to 1. Without the reset the next write would land
    // one element past the single variable that out points to.
    r.written = 0;
    r.out = &i16;
    kRow<HardOutputForm::integers, SymbolMapping::binary>[3](nullptr, nullptr, &r);
    r.written = 0;
    r.out = &f32;
    kRow<HardOutputForm::integers, SymbolMapping::binary>[8](nullptr, nullptr, &r);
    EXPECT_EQ(u8, 5);
    EXPECT_EQ(i16, 5);
    EXPECT_EQ(f32, 5.0f);
}

}  // namespace
