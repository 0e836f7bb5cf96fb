// The work-vector widths as functions of the dimensions, and their limits.
#include <gtest/gtest.h>

#include "workvectors/work_vector_layout.h"

namespace {

TEST(CpmWorkVectorLayout, StatesAndCounts) {
    struct Case {
        std::int64_t m, l, p, states;
        int count;
    };
    for (const Case& c : {Case{2, 1, 1, 1, 34}, Case{2, 1, 4, 4, 34}, Case{4, 3, 2, 32, 39}, Case{2, 4, 2, 16, 39},
                          Case{8, 2, 3, 24, 39}, Case{2, 11, 4, 4096, 39}}) {
        CpmDimensions d;
        d.m = c.m;
        d.l = c.l;
        d.p = c.p;
        d.d = 0;  // survivor memories of the states alone
        const CpmWorkWidths w = computeCpmWorkWidths(d);
        EXPECT_EQ(w.fault, CpmSizeFault::none) << c.m << " " << c.l;
        EXPECT_EQ(w.numStates, c.states);
        EXPECT_EQ(w.count, c.count);
    }
}

TEST(CpmWorkVectorLayout, TrellisLimits) {
    struct Case {
        const char* what;
        std::int64_t m, l, p, sps, d, nh;
    };
    const Case cases[] = {
        {"states 2^23", 2, 23, 2, 1, 0, 1},
        {"M 64, L 8, P 64", 64, 8, 64, 1, 1, 1},
        {"L beyond any power", 2, 2147483647, 1, 1, 1, 1},
        {"reference waveforms", 4, 3, 8, 64, 1, 256},
        {"survivor memories", 4, 3, 8, 1, 1 << 20, 1},
        {"symbol memories of every branch", 2, 20, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CpmDimensions d;
        d.m = c.m;
        d.l = c.l;
        d.p = c.p;
        d.sps = c.sps;
        d.d = c.d;
        d.nh = c.nh;
        EXPECT_EQ(computeCpmWorkWidths(d).fault, CpmSizeFault::trellisMemory);
    }
}

TEST(CpmWorkVectorLayout, BufferLimits) {
    CpmDimensions d;
    d.sps = 4;
    d.inWidth = std::int64_t{1} << 25;  // 2^25 + 4 + 2^25 samples
    EXPECT_EQ(computeCpmWorkWidths(d).fault, CpmSizeFault::frameSize);
    d.inWidth = (std::int64_t{1} << 25) - 4;
    EXPECT_EQ(computeCpmWorkWidths(d).fault, CpmSizeFault::none);
    d.inWidth = 1;
    d.d = std::int64_t{1} << 26;  // OutputBuff about 2D (and survivor memories 2^26 + 1)
    EXPECT_NE(computeCpmWorkWidths(d).fault, CpmSizeFault::none);
}

TEST(CpmWorkVectorLayout, RingBuffers) {
    struct Case {
        std::int64_t inWidth, outWidth, sps, d;
        bool singleRate, bitOutput;
        std::int64_t m, inputBuff, outputBuff, initLen, numOut;
    };
    const Case cases[] = {
        {1, 1, 8, 5, false, false, 4, 10, 10, 6, 1},
        {24, 3, 8, 5, true, false, 4, 56, 13, 5, 3},
        {1, 3, 8, 5, false, true, 8, 10, 10, 6, 1},
        {24, 9, 8, 5, true, true, 8, 56, 13, 5, 3},
        {16, 2, 8, 1, true, false, 4, 16 + 8 + 16, 2 + 1 + 1, 1, 2},
    };
    for (const Case& c : cases) {
        CpmDimensions d;
        d.m = c.m;
        d.inWidth = c.inWidth;
        d.outWidth = c.outWidth;
        d.sps = c.sps;
        d.d = c.d;
        d.singleRate = c.singleRate;
        d.bitOutput = c.bitOutput;
        const CpmWorkWidths w = computeCpmWorkWidths(d);
        ASSERT_EQ(w.fault, CpmSizeFault::none);
        EXPECT_EQ(w.width[kInputBuff], c.inputBuff);
        EXPECT_EQ(w.width[kOutputBuff], c.outputBuff);
        EXPECT_EQ(w.initLen, c.initLen);
        EXPECT_EQ(w.numOut, c.numOut);
        EXPECT_EQ(w.width[kTmpOutSymbols], c.numOut);
    }
}

}  // namespace
