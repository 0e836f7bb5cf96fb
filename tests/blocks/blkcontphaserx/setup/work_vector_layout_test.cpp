// The work-vector widths as functions of the dimensions, and their limits.
#include <gtest/gtest.h>

#include <cmath>

#include "workvectors/work_vector_layout.h"

namespace {

// The number of states is P x M^(L - 1): M 4, L 3, P 2 gives 2 x 16 = 32. The vector count depends
// on L alone, 34 for L 1 and 39 for longer pulses.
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

// The first table beyond the limit, and its entries.
TEST(CpmWorkVectorLayout, TrellisLimits) {
    // The entries are held as a double because the products can pass the 64-bit range; one beyond
    // the double range is expected as HUGE_VAL.
    struct Case {
        const char* what;
        std::int64_t m, l, p, sps, d, nh;
        int table;
        double entries;
    };
    // The tables are checked in a fixed order and the first beyond the limit is reported, so
    // reaching a later one means shrinking those before it. An sps of 0 empties the reference
    // waveforms and lets the next states be reported; an nh of 0 empties both and leaves the
    // branch symbols. The memory digits, (L - 1) x states, come after the successor memories,
    // which are M times larger, so a negative M is needed to get past those.
    const Case cases[] = {
        {"states 2^23", 2, 23, 2, 1, 0, 1, kPhase, 8388608.0},
        {"M 64, L 8, P 64", 64, 8, 64, 1, 1, 1, kPhase, 281474976710656.0},
        {"L beyond any power", 2, 2147483647, 1, 1, 1, 1, kPhase, HUGE_VAL},
        {"reference waveforms", 4, 3, 8, 64, 1, 256, kTrOutput, 128.0 * 4 * 256 * 64},
        {"next states: no samples per symbol", 4, 3, 8, 0, 1, 2 << 15, kTrNxtPhase, 128.0 * 4 * 65536},
        {"branch symbols: no modulation index", 2, 1, 4194304, 1, 0, 0, kTrInput, 8388608.0},
        {"survivor memories", 4, 3, 8, 1, 1 << 20, 1, kDecStMemInput, 128.0 * ((1 << 20) + 1)},
        {"successor memories of every branch", 2, 20, 1, 1, 1, 1, kTmpDataInt, 19.0 * 524288 * 2},
        {"memory digits: a negative M", -2, 3, 1048576, 1, 0, 1, kStData, 2.0 * 4194304},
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
        const CpmWorkWidths w = computeCpmWorkWidths(d);
        EXPECT_EQ(w.fault, CpmSizeFault::trellisMemory);
        EXPECT_EQ(w.tooLargeTable, c.table);
        EXPECT_EQ(w.tooLargeEntries, c.entries);
    }
}

TEST(CpmWorkVectorLayout, BufferLimits) {
    CpmDimensions d;
    d.sps = 4;
    // The single-rate input ring holds the frame twice plus one symbol, here 2^26 + 4 samples,
    // which is refused.
    d.inWidth = std::int64_t{1} << 25;  // 2^25 + 4 + 2^25 samples
    EXPECT_EQ(computeCpmWorkWidths(d).fault, CpmSizeFault::frameSize);
    // The same sum is now 2^26 - 4 samples, which is accepted.
    d.inWidth = (std::int64_t{1} << 25) - 4;
    EXPECT_EQ(computeCpmWorkWidths(d).fault, CpmSizeFault::none);
    d.inWidth = 1;
    d.d = std::int64_t{1} << 26;  // OutputBuff about 2D (and survivor memories 2^26 + 1)
    // Both the output ring and the survivor memories are beyond their limits here, so the test
    // leaves open which fault is reported.
    EXPECT_NE(computeCpmWorkWidths(d).fault, CpmSizeFault::none);
}

// Ring sizes count symbols, not bits: with M 8 a frame of 24 samples at sps 8 puts out 9 bits but
// still 3 symbols, and its rings match those of the integer case. The initial length is D for
// single-rate and D + 1 for multirate processing.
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
        // The temporary output holds one entry per symbol put out in a step, also when the port
        // carries bits.
        EXPECT_EQ(w.width[kTmpOutSymbols], c.numOut);
    }
}

}  // namespace
