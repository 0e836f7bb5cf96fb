// The shape rules that give a layout: dialog values and the frequency port.
#include <gtest/gtest.h>

#include "carriershift/offset_layout.h"

namespace {

// Runs two tables of shapes through the classifiers for dialog values and for the frequency port,
// and compares the layout that layoutOf derives from each result. An R x C input is set against
// the number of values, and the orientation of the values settles the square case, where R and C
// are equal.
struct ValueRow {
    int64_t R, C, N, nr;
    OffsetLayout expected;
};

TEST(Layout, DialogValueShapes) {
    const ValueRow rows[] = {
        {1, 1, 1, 1, OffsetLayout::scalar},     {3, 4, 1, 1, OffsetLayout::scalar},
        {3, 4, 4, 1, OffsetLayout::perChannel}, {3, 4, 4, 4, OffsetLayout::perChannel},
        {3, 4, 3, 1, OffsetLayout::perRow},     {3, 4, 3, 3, OffsetLayout::perRow},
        {3, 4, 12, 3, OffsetLayout::full},      {8, 1, 8, 8, OffsetLayout::perRow},
        {8, 1, 8, 1, OffsetLayout::perRow},     {1, 5, 5, 1, OffsetLayout::perChannel},
        {1, 5, 5, 5, OffsetLayout::perChannel},
        // A square input keeps the value's orientation.
        {4, 4, 4, 1, OffsetLayout::perChannel}, {4, 4, 4, 4, OffsetLayout::perRow},
        {4, 4, 16, 4, OffsetLayout::full},
    };
    // For a 3x4 input four values are per channel whether nr is 1 or 4, but for 4x4 nr = 1 gives
    // per channel and nr = 4 per row.
    for (const ValueRow& r : rows) {
        EXPECT_EQ(layoutOf(classifyValueShape(r.R, r.C, r.N, r.nr)), r.expected)
            << r.R << "x" << r.C << " N=" << r.N << " rows=" << r.nr;
    }
}

struct PortRow {
    int64_t R, C, W;
    bool twoD;
    int64_t rows;
    OffsetLayout expected;
};

TEST(Layout, FrequencyPortShapes) {
    // Without a second dimension the width alone decides: for 3x4, W = 3 is per row. When R equals
    // C, as in 4x4 with W = 4, per channel wins.
    const PortRow rows[] = {
        {3, 4, 1, false, 1, OffsetLayout::scalar},     {3, 4, 1, true, 1, OffsetLayout::scalar},
        {3, 4, 4, true, 1, OffsetLayout::perChannel},  {3, 4, 3, true, 3, OffsetLayout::perRow},
        {3, 4, 12, true, 3, OffsetLayout::full},       {3, 4, 4, false, 1, OffsetLayout::perChannel},
        {3, 4, 3, false, 1, OffsetLayout::perRow},     {4, 4, 4, false, 1, OffsetLayout::perChannel},
        {6, 1, 6, false, 1, OffsetLayout::perRow},     {1, 6, 6, false, 1, OffsetLayout::perChannel},
    };
    for (const PortRow& r : rows) {
        EXPECT_EQ(layoutOf(classifyPortShape(r.R, r.C, r.W, r.twoD, r.rows)), r.expected)
            << r.R << "x" << r.C << " W=" << r.W << " 2-D=" << r.twoD;
    }
}

}  // namespace
