// The limit checks of the edge-structure kernel on sizes no test can
// allocate: the edge count is judged from the column starts alone.
#include <gtest/gtest.h>

#include "edge_structure.h"

namespace {
using fnsparseprep::countEdges;
using fnsparseprep::LimitFault;

TEST(EdgeLimits, TooManyEdgesIsRefusedBeforeAnyRowIsRead) {
    const std::uint64_t starts[] = {0, 0x80000000u, 0x100000000u};
    std::uint32_t counter = 0;
    EXPECT_EQ(countEdges(1, 2, nullptr, starts, &counter), LimitFault::tooManyEdges);
    const std::uint64_t justBelow[] = {0, 0xFFFFFFFFu};
    EXPECT_EQ(countEdges(1, 1, nullptr, justBelow, &counter), LimitFault::degreeTooLarge);
}

TEST(EdgeLimits, RowAndColumnDegrees) {
    const std::uint64_t rows[] = {0, 1, 0};
    const std::uint64_t starts[] = {0, 2, 2, 3};
    std::uint32_t counters[2] = {0, 0};
    EXPECT_EQ(countEdges(2, 3, rows, starts, counters), LimitFault::none);
    EXPECT_EQ(counters[0], 2u);
    EXPECT_EQ(counters[1], 1u);
}
}  // namespace
