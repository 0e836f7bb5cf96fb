// The width rules directly: prehistory frames and the prehistory rule.
#include <gtest/gtest.h>

#include "workvectors/work_vector_layout.h"

namespace {

// The results are L - 1 symbols rounded up to whole frames of N, and at least one frame: N 2 with
// L 6 has five symbols and takes three frames. N 0 gives 1 instead of a division by zero.
TEST(CpmModLayout, PrehistoryFrameCount) {
    EXPECT_EQ(prehistoryFrameCount(3, 1), 1);
    EXPECT_EQ(prehistoryFrameCount(2, 5), 2);
    EXPECT_EQ(prehistoryFrameCount(2, 6), 3);
    EXPECT_EQ(prehistoryFrameCount(8, 4), 1);
    EXPECT_EQ(prehistoryFrameCount(4, 5), 1);
    EXPECT_EQ(prehistoryFrameCount(0, 5), 1);
}

// A prehistory no longer than N fits; a longer one must be a multiple of N.
TEST(CpmModLayout, PrehistoryFitsFrames) {
    EXPECT_FALSE(prehistoryFitsFrames(2, 3));
    EXPECT_TRUE(prehistoryFitsFrames(2, 4));
    EXPECT_TRUE(prehistoryFitsFrames(2, 1));
    EXPECT_TRUE(prehistoryFitsFrames(1, 3));
    EXPECT_TRUE(prehistoryFitsFrames(4, 3));
    EXPECT_FALSE(prehistoryFitsFrames(4, 6));
}

TEST(CpmModLayout, OutputSideGuard) {
    CpmModDimensions dims;
    dims.rows = 2;
    dims.inWidth = 2;
    dims.l = 4;
    dims.numPre = 3;
    EXPECT_EQ(computeCpmModWorkWidths(dims).fault, CpmModSizeFault::prehistoryNotFrames);
    // Multirate processing has one symbol a frame, so the same three symbols now fit.
    dims.singleRate = false;
    dims.rows = dims.inWidth = 1;
    EXPECT_EQ(computeCpmModWorkWidths(dims).fault, CpmModSizeFault::none);
}

}  // namespace
