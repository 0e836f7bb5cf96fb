// The detector in the simulator: catalogue check values with every single
// flipped bit, the edge cases of segment sizes and CRC lengths, the frame
// rules before the run and on a size change, and the accepted data types.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "CrcSim.h"

namespace {

struct CheckValue {
    std::uint32_t poly;
    int r;
    std::uint32_t init;  // the augmented register value equivalent to the catalogue's initial value
    std::uint32_t checksum;
};

// "123456789" followed by its checksum, then one segment per flipped bit:
// the first flag is 0, every other 1.
TEST(SimDetector, CatalogueCheckValuesAndEverySingleFlippedBit) {
    const CheckValue rows[] = {{0x1021, 16, 0, 0x31C3},
                               {0x1021, 16, 0xFFFF, 0xE5CC},
                               {0x1021, 16, 0x84CF, 0x29B1},
                               {0x07, 8, 0, 0xF4},
                               {0x04C11DB7, 32, 0x46AF6449, 0x0376E6E7}};
    for (const CheckValue& row : rows) {
        std::vector<double> codeword = bitsOf("123456789");
        const std::vector<double> crc = bitsOf(row.checksum, row.r);
        codeword.insert(codeword.end(), crc.begin(), crc.end());
        const int L = static_cast<int>(codeword.size());
        std::vector<double> frame = codeword;
        for (int at = 0; at < L; ++at) {
            std::vector<double> flipped = codeword;
            flipped[static_cast<size_t>(at)] = 1.0 - flipped[static_cast<size_t>(at)];
            frame.insert(frame.end(), flipped.begin(), flipped.end());
        }
        const int C = L + 1;
        for (int type : {0, 8}) {
            SCOPED_TRACE("r=" + std::to_string(row.r) + " init=" + std::to_string(row.init) + " type " +
                         std::to_string(type));
            const CrcRun run = runCrc(crcParams(row.poly, row.r, row.init, C), bitSource(frame, C * L, type), 1);
            ASSERT_EQ(run.errorId, "");
            ASSERT_EQ(run.flags.size(), static_cast<size_t>(C));
            EXPECT_EQ(run.flags[0], 0.0);
            for (int i = 1; i < C; ++i) EXPECT_EQ(run.flags[static_cast<size_t>(i)], 1.0) << "flip " << (i - 1);
            const std::vector<double> message(codeword.begin(), codeword.end() - row.r);
            EXPECT_EQ(std::vector<double>(run.messages.begin(), run.messages.begin() + 72), message);
        }
    }
}

struct Case {
    const char* name;
    std::int64_t poly;
    int r;
    std::int64_t init;
    int C;
    int frame;
    size_t messageCount;  // elements of output 0 per step
};

// Random frames against bit-serial division, over the edge sizes: r = 3
// (3-bit chunks), r = 32 (all register bits), K = 5 with r = 8 (the
// leftover path), C = 3 with 30 inputs and r = 4 (18 and 3 elements), and
// negative or 32-bit polynomials and initial states.
TEST(SimDetector, EdgeSizesAgreeWithBitSerialDivision) {
    const Case cases[] = {
        {"r=3", 0x3, 3, 0, 2, 20, 14},
        {"r=32", 0x04C11DB7, 32, 0, 1, 48, 16},
        {"r=32 full poly", 0xEDB88320, 32, -1, 2, 80, 16},
        {"K=5 r=8", 0x07, 8, 0, 1, 13, 5},
        {"C=3 r=4", 0x3, 4, 5, 3, 30, 18},
        {"r=1", 1, 1, 1, 4, 12, 8},
        {"r=12 negative", -4081, 12, -7, 2, 50, 26},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = 4;
        std::vector<double> bits(static_cast<size_t>(c.frame * steps));
        for (double& b : bits) b = static_cast<double>(rng() & 1);
        const CrcRun run = runCrc(crcParams(c.poly, c.r, c.init, c.C), bitSource(bits, c.frame), steps);
        ASSERT_EQ(run.errorId, "");
        ASSERT_EQ(run.messages.size(), c.messageCount * steps);
        ASSERT_EQ(run.flags.size(), static_cast<size_t>(c.C * steps));
        const int L = c.frame / c.C;
        const int K = L - c.r;
        const auto mask = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.poly));
        for (int s = 0; s < steps * c.C; ++s) {
            const auto first = bits.begin() + s * L;
            const std::vector<double> segment(first, first + L);
            EXPECT_EQ(run.flags[static_cast<size_t>(s)],
                      remainderNonZero(segment, mask, static_cast<std::uint32_t>(c.init), c.r) ? 1.0 : 0.0)
                << "segment " << s;
            EXPECT_EQ(std::vector<double>(run.messages.begin() + s * K, run.messages.begin() + (s + 1) * K),
                      std::vector<double>(first, first + K));
        }
    }
}

TEST(SimDetector, LengthZeroPassesTheBitsWithZeroFlagsAndAZeroTable) {
    const std::vector<double> values = {1, 0, 2, -1, 0.7, 1, 1, 0, 3, 0};
    const CrcRun run = runCrc(crcParams(0x1021, 0, 0xFFFF, 2), bitSource(values, 10), 1);
    ASSERT_EQ(run.errorId, "");
    EXPECT_EQ(run.messages, (std::vector<double>{1, 0, 0, 1, 0, 1, 1, 0, 1, 0}));
    EXPECT_EQ(run.flags, (std::vector<double>{0, 0}));
    EXPECT_EQ(run.table, std::vector<double>(256, 0.0));
}

TEST(SimDetector, ShortTablesKeepOnlyTheirFirstEntries) {
    const CrcRun run = runCrc(crcParams(0x3, 3, 0, 1), bitSource(std::vector<double>(8, 0.0), 8), 1);
    ASSERT_EQ(run.errorId, "");
    // x^3 + x + 1: the three-bit register after v is shifted out.
    EXPECT_EQ(std::vector<double>(run.table.begin(), run.table.begin() + 8),
              (std::vector<double>{0, 3, 6, 5, 7, 4, 1, 2}));
    EXPECT_EQ(std::vector<double>(run.table.begin() + 8, run.table.end()), std::vector<double>(248, 0.0));
}

TEST(SimDetector, AllZeroSegmentWithAnInitialState) {
    // I x^L mod (x^8 + x^2 + x + 1) is not zero for I = 1: flag 1.
    const CrcRun run = runCrc(crcParams(0x07, 8, 1, 1), bitSource(std::vector<double>(16, 0.0), 16), 1);
    ASSERT_EQ(run.errorId, "");
    EXPECT_EQ(run.flags, std::vector<double>{1.0});
}

TEST(SimDetector, FrameRulesBeforeTheRunAndOnASizeChange) {
    struct Row {
        const char* name;
        int C, r, frame;
        std::vector<int> variable;
        const char* error;
        std::int64_t step;
    };
    const Row rows[] = {
        {"not a multiple of C", 3, 4, 31, {}, "comm:system:inLenNotMultChkSum", 0},
        {"segments not longer than r", 3, 8, 24, {}, "comm:system:inMsgBlkLenWrongLen", 0},
        {"size change to 29", 3, 4, 30, {30, 29}, "comm:system:inLenNotMultChkSum", 1},
        {"size change to 12", 3, 4, 30, {30, 12}, "comm:system:inMsgBlkLenWrongLen", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim::SourceSpec src = bitSource(std::vector<double>(200, 1.0), row.frame);
        src.variableFrameSizes = row.variable;
        src.frameBased = row.variable.empty();
        const CrcRun run = runCrc(crcParams(3, row.r, 0, row.C), src, 3);
        EXPECT_EQ(run.errorId, row.error);
        if (!row.variable.empty()) {
            EXPECT_EQ(run.errorStep, row.step);
        }
    }
}

TEST(SimDetector, VariableSizeOutputFollowsTheInput) {
    sim::SourceSpec src = bitSource(std::vector<double>(400, 0.0), 90);
    src.frameBased = false;
    src.variableFrameSizes = {30, 90, 60};
    const CrcRun run = runCrc(crcParams(3, 4, 0, 3), src, 3);
    ASSERT_EQ(run.errorId, "");
    EXPECT_EQ(run.messageSizes, (std::vector<int>{18, 78, 48}));
    EXPECT_EQ(run.flags.size(), 9u);
}

// Frames of 60, 30, 90 and 60 bits of a variable-size input (at most 90):
// each step strips and checks exactly its current segments, as a detector
// given that frame alone would; the stale rest of a longer frame never
// reaches the output or the flags.
TEST(SimDetector, VariableFramesDetectAsAlone) {
    const std::vector<int> sizes = {60, 30, 90, 60};
    std::mt19937 rng(105);
    std::vector<double> bits(240);
    for (double& b : bits) b = static_cast<double>(rng() & 1u);
    sim::SourceSpec src = bitSource(bits, 90);
    src.frameBased = false;
    src.variableFrameSizes = sizes;
    const CrcRun run = runCrc(crcParams(3, 4, 0, 3), src, 4);
    ASSERT_EQ(run.errorId, "");
    const auto slice = [](const std::vector<double>& v, std::size_t from, std::size_t count) {
        return std::vector<double>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + count));
    };
    std::size_t at = 0, messagesAt = 0;
    for (std::size_t f = 0; f < sizes.size(); ++f) {
        SCOPED_TRACE(f);
        const std::size_t n = static_cast<std::size_t>(sizes[f]);
        const CrcRun alone = runCrc(crcParams(3, 4, 0, 3), bitSource(slice(bits, at, n), sizes[f]), 1);
        ASSERT_EQ(alone.errorId, "");
        ASSERT_EQ(run.messageSizes[f], static_cast<int>(alone.messages.size()));
        EXPECT_EQ(slice(run.messages, messagesAt, alone.messages.size()), alone.messages);
        EXPECT_EQ(slice(run.flags, 3 * f, 3), alone.flags);
        at += n;
        messagesAt += alone.messages.size();
    }
    // An empty frame has no segment longer than the checksum: refused in its
    // step.
    sim::SourceSpec empty = bitSource(bits, 90);
    empty.frameBased = false;
    empty.variableFrameSizes = {30, 0};
    const CrcRun emptyRun = runCrc(crcParams(3, 4, 0, 3), empty, 2);
    EXPECT_EQ(emptyRun.errorId, "comm:system:inMsgBlkLenWrongLen");
    EXPECT_EQ(emptyRun.errorStep, 1);
}

TEST(SimDetector, OnlyDoubleAndBooleanInputs) {
    const struct {
        int type;
        const char* error;
    } rows[] = {{0, ""}, {8, ""}, {1, "dspshared:system:inDataTypeNotDblBool"},
                {2, "dspshared:system:inDataTypeNotDblBool"}};
    for (const auto& row : rows) {
        const CrcRun run = runCrc(crcParams(7, 8, 0, 1), bitSource(std::vector<double>(16, 0.0), 16, row.type), 1);
        EXPECT_EQ(run.errorId, row.error) << row.type;
    }
}

}  // namespace
