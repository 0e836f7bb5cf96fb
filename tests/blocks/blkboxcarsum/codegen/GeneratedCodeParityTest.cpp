// The generated code, compiled (-Wall -Wextra -Werror) and run beside the
// simulation: outputs and every work vector equal after every step across
// one-sample input (multirate, single-tasking and multitasking, and running
// sums), frame input of several shapes and offsets, real and complex,
// double, single and fixed point under several rounding and overflow
// modes, with resets in mid-run.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "boxcar_setup.h"
#include "callbackbridge/host_services.h"

namespace {

using boxcar_test::BoxcarSetup;

struct Config {
    std::string name;
    BoxcarSetup setup;
    int solverMode = 0;
    int steps = 7;
};

BoxcarSetup shape(int N, int rows, int channels, const std::string& offset, bool intermediate) {
    BoxcarSetup s;
    s.N = N;
    s.rows = rows;
    s.channels = channels;
    s.offset = offset;
    s.intermediate = intermediate;
    return s;
}

BoxcarSetup typed(BoxcarSetup s, int dataType, bool complex) {
    s.dataType = dataType;
    s.complex = complex;
    return s;
}

// Signed 16-bit input (8 fraction bits) summed in a narrower accumulator
// with fewer fraction bits, output narrower still: sums and outputs round
// and overflow.
BoxcarSetup fixedPoint(BoxcarSetup s, int roundingPopup, int overflowPopup, bool complex) {
    s.dataType = sysobj::host::registerFixptType(true, 16, 8);
    s.complex = complex;
    s.accumMode = 0;
    s.accumWordLength = 12;
    s.accumFracLength = 4;
    s.outputMode = 0;
    s.outputWordLength = 10;
    s.outputFracLength = 2;
    s.roundingPopup = roundingPopup;
    s.overflowPopup = overflowPopup;
    return s;
}

// Runs steps in two halves with a reset of both sides between them.
void checkParity(const Config& c) {
    SCOPED_TRACE(c.name);
    const int frames = c.steps + 1;
    const std::vector<double> re = boxcar_test::randomSamples(c.setup, frames, 31);
    const std::vector<double> im = boxcar_test::randomSamples(c.setup, frames, 32);
    auto model = boxcar_test::boxcarModel(c.setup, re, im);
    model->settings().solverMode = c.solverMode;
    emit::SimParity parity(*model, "box");
    const emit::Difference init = parity.checkInitialization();
    ASSERT_FALSE(init.found) << init.describe();
    const emit::Difference first = parity.run(c.steps / 2 + 1);
    ASSERT_FALSE(first.found) << first.describe() << "\n" << parity.source();
    const emit::Difference reset = parity.reset();
    ASSERT_FALSE(reset.found) << reset.describe();
    const emit::Difference second = parity.run(c.steps / 2);
    ASSERT_FALSE(second.found) << second.describe();
    // No comments of the generator's own, and no source tags, in its functions.
    const std::string& source = parity.source();
    const std::size_t begin = source.find("void box_initialize(");
    const std::size_t end = source.find("void box_outputDims(");
    ASSERT_NE(begin, std::string::npos);
    EXPECT_EQ(source.substr(begin, end - begin).find("/*"), std::string::npos) << source;
}

TEST(GeneratedIntegDump, OneSampleInput) {
    const std::vector<Config> configs = {
        {"multirate single-tasking", shape(3, 1, 1, "2", false), 1, 20},
        {"multirate multitasking", shape(4, 1, 1, "5", false), 2, 20},
        {"running sums", shape(3, 1, 1, "2", true), 0, 12},
        {"running sums, complex single", typed(shape(4, 1, 1, "1", true), 1, true), 0, 12},
        {"multirate complex, fixed point", fixedPoint(shape(2, 1, 1, "1", false), 2, 2, true), 1, 12},
        {"running sums, fixed point", fixedPoint(shape(3, 1, 1, "0", true), 7, 1, false), 0, 12},
    };
    for (const Config& c : configs) checkParity(c);
}

// Frame input F x C with period N: offsets 0, 1, 6 and 13 (one channel) and
// 13 or one per channel (three channels); output mode, complexity, type
// (double, single, fixed point) and the fixed-point modes rotate over the
// cases, k numbering them across the tests.
void checkFrameInput(int F, int N, int k) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "0"}, {1, "1"}, {1, "6"}, {1, "13"}, {3, "13"}, {3, "[13 6 1]"}};
    for (const auto& [C, offset] : cases) {
        const bool intermediate = (k % 2) == 1;
        const bool complex = (k / 2) % 2 == 1;
        const int type = (k / 2) % 3;  // double, single, fixed point
        BoxcarSetup s = shape(N, F, C, offset, intermediate);
        s = type == 2 ? fixedPoint(s, 1 + k % 7, 1 + ((k + 1) / 3) % 2, complex) : typed(s, type, complex);
        checkParity({"F=" + std::to_string(F) + " N=" + std::to_string(N) + " C=" + std::to_string(C) + " offset " +
                         offset + (intermediate ? " running" : " dump") + (complex ? " complex" : "") + " type " +
                         std::to_string(type),
                     s, 0, 6});
        ++k;
    }
}

TEST(GeneratedIntegDump, FramesOfTwoWithPeriodTwo) { checkFrameInput(2, 2, 0); }
TEST(GeneratedIntegDump, FramesOfFourWithPeriodTwo) { checkFrameInput(4, 2, 6); }
TEST(GeneratedIntegDump, FramesOfEightWithPeriodFour) { checkFrameInput(8, 4, 12); }

TEST(GeneratedIntegDump, InitializationSplitsOffsetThirteen) {
    for (const bool intermediate : {false, true}) {
        auto model = boxcar_test::boxcarModel(shape(4, 8, 1, "13", intermediate), std::vector<double>(16, 1.0));
        emit::SimParity parity(*model, "box");
        const emit::Difference init = parity.checkInitialization();
        EXPECT_FALSE(init.found) << init.describe();
        EXPECT_EQ(model->block("box").dworkValues(4), (std::vector<double>{1}));
        EXPECT_EQ(model->block("box").dworkValues(5), (std::vector<double>{intermediate ? 5.0 : 2.0}));
        // The generated side holds the same after its initialize function.
        const std::string& c = parity.source();
        EXPECT_NE(c.find("fmod"), std::string::npos);
    }
}

// int32 input summed in an accumulator of the input's format: a sum past
// the format saturates or wraps as the overflow mode says, in the generated
// code as in the simulation (worked by hand: 2^31 - 1 + 1 is 2^31 - 1
// saturated, -2^31 wrapped; -2^31 - 1 is -2^31 saturated, 2^31 - 1 wrapped).
TEST(GeneratedIntegDump, Int32SumsAtTheLimitsOfTheFormat) {
    constexpr double kMax = 2147483647.0;
    constexpr double kMin = -2147483648.0;
    struct Case {
        std::string name;
        BoxcarSetup setup;
        std::vector<double> re, im;
        std::vector<double> sumsRe, sumsIm;  // the running sums the sink receives
    };
    auto int32Sums = [](BoxcarSetup s, int overflowPopup, bool complex) {
        s.dataType = 6;
        s.complex = complex;
        s.accumMode = 2;   // the input's format
        s.outputMode = 2;  // the input's format
        s.roundingPopup = 1;
        s.overflowPopup = overflowPopup;
        return s;
    };
    const std::vector<Case> cases = {
        {"one-sample, real, saturate", int32Sums(shape(2, 1, 1, "0", true), 2, false), {kMax, 1, kMin, -1}, {},
         {kMax, kMax, kMin, kMin}, {}},
        {"one-sample, real, wrap", int32Sums(shape(2, 1, 1, "0", true), 1, false), {kMax, 1, kMin, -1}, {},
         {kMax, kMin, kMin, kMax}, {}},
        {"frames of four, complex, saturate", int32Sums(shape(2, 4, 1, "0", true), 2, true), {kMax, 1, kMin, -1},
         {kMin, -1, kMax, kMax}, {kMax, kMax, kMin, kMin}, {kMin, kMin, kMax, kMax}},
        {"frames of four, complex, wrap", int32Sums(shape(2, 4, 1, "0", true), 1, true), {kMax, 1, kMin, -1},
         {kMin, -1, kMax, kMax}, {kMax, kMin, kMin, kMax}, {kMin, kMax, kMax, -2.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = boxcar_test::boxcarModel(c.setup, c.re, c.im);
        emit::SimParity parity(*model, "box");
        const emit::Difference init = parity.checkInitialization();
        ASSERT_FALSE(init.found) << init.describe();
        const int steps = c.setup.rows == 1 ? 4 : 1;
        const emit::Difference d = parity.run(steps);
        EXPECT_FALSE(d.found) << d.describe();
        const sim::SinkData& out = model->block("out").sinkData();
        EXPECT_EQ(out.re, c.sumsRe);
        if (c.setup.complex) {
            EXPECT_EQ(out.im, c.sumsIm);
        }
    }
}

// The generated C compiles cleanly as strict C99 with gcc and clang and for
// the 32-bit targets (fixed-point code that needs 128-bit integers says so).
TEST(GeneratedIntegDump, CompilesAsPortableC99) {
    const std::vector<BoxcarSetup> setups = {
        shape(3, 1, 1, "2", false),
        fixedPoint(shape(2, 4, 3, "[1 6 13]", true), 5, 2, true),
    };
    for (const BoxcarSetup& s : setups) {
        const std::vector<double> samples = boxcar_test::randomSamples(s, 2, 5);
        auto model = boxcar_test::boxcarModel(s, samples, samples);
        emit::SimParity parity(*model, "box");
        const std::string& c = parity.source();
        EXPECT_EQ(emit::compileErrors(c, emit::CTarget::GccC99Pedantic), "");
        EXPECT_EQ(emit::compileErrors(c, emit::CTarget::ClangC99), "");
        for (emit::CTarget t : {emit::CTarget::ClangArmFreestanding, emit::CTarget::GccI386Freestanding}) {
            const std::string narrow = emit::compileErrors(c, t);
            if (c.find("__SIZEOF_INT128__") != std::string::npos) {
                EXPECT_NE(narrow.find("needs a compiler with 128-bit integers"), std::string::npos) << narrow;
            } else {
                EXPECT_EQ(narrow, "");
            }
        }
    }
}

// A 64-bit accumulator of narrower or 64-bit input: each sum is 65 bits
// exact (or more, fraction lengths apart) and is formed in 64-bit words, so
// the unit needs no 128-bit type and compiles for the 32-bit targets, and
// sums beyond 64 bits saturate or wrap as the simulation's: int8 input into
// 64/0 (the case as found), 64-bit input at its extremes (2^62 + 2^62 and
// -2^63 - 2^63), and a 16-bit input of 10 fraction bits into 64/4, rounded.
// Fraction lengths 191 apart: the sum of a uint32 or ufix64 input and a
// 64-bit accumulator of fraction length -191 (or of a ufix64 input and an
// accumulator of 191) has 255 bits exactly, the input lying below the
// accumulator's last bit (or the accumulator below the input's): it is
// generated, as it is for an int32 input.
TEST(GeneratedIntegDump, SixtyFourBitAccumulatorsNeedNo128BitType) {
    struct Row {
        const char* name;
        int dataType;
        int accumFrac;
        std::vector<double> samples;
    };
    const double big = 4611686018427387904.0, least = -9223372036854775808.0;  // 2^62, -2^63
    const double u32 = 4294967295.0, u64 = 18446744073709549568.0;           // 2^32 - 1, 2^64 - 2^11
    const int ufix64 = sysobj::host::registerFixptType(false, 64, 0);
    const std::vector<Row> rows = {
        {"int8 into 64/0", 2, 0, {127, 127, -128, -128, 5, -7, 127, -128}},
        {"sfix64_En0 into 64/0", sysobj::host::registerFixptType(true, 64, 0), 0, {big, big, least, least, big, -1, least, 1}},
        {"sfix16_En10 into 64/4", sysobj::host::registerFixptType(true, 16, 10), 4, {31.999, -32, 0.0009765625, -0.0009765625, 1.5, -1.5, 3, -3}},
        // (real, saturating: one unit each)
        {"uint32 into 64/-191", 7, -191, {u32, u32, 0, 1, u32, 0, 7, u32}},
        {"int32 into 64/-191", 6, -191, {2147483647, -2147483648.0, 0, 1, -1, 5, 2147483647, 2147483647}},
        {"ufix64 into 64/-191", ufix64, -191, {u64, u64, 0, 1, u64, 0, 7, u64}},
        {"ufix64 into 64/191", ufix64, 191, {u64, u64, 0, 1, u64, 0, 7, u64}},
    };
    for (const Row& r : rows) {
        const bool apart = std::abs(r.accumFrac) > 64;
        for (int overflowPopup : {1, 2}) {
            for (bool complex : {false, true}) {
                if (apart && (complex || overflowPopup == 1)) continue;
                SCOPED_TRACE(std::string(r.name) + (overflowPopup == 1 ? ", wrap" : ", saturate") + (complex ? ", complex" : ", real"));
                BoxcarSetup s = shape(2, 2, 1, "0", false);
                s.dataType = r.dataType;
                s.complex = complex;
                s.accumMode = 0;
                s.accumWordLength = 64;
                s.accumFracLength = r.accumFrac;
                s.outputMode = 4;  // the accumulator's format
                s.roundingPopup = 4;
                s.overflowPopup = overflowPopup;
                std::vector<double> im(r.samples.rbegin(), r.samples.rend());
                auto model = boxcar_test::boxcarModel(s, r.samples, im);
                emit::SimParity parity(*model, "box");
                const std::string& c = parity.source();
                EXPECT_EQ(c.find("__int128"), std::string::npos);
                EXPECT_EQ(emit::portabilityErrors(c), "");
                const emit::Difference init = parity.checkInitialization();
                ASSERT_FALSE(init.found) << init.describe();
                const emit::Difference d = parity.run(4);
                EXPECT_FALSE(d.found) << d.describe() << "\n" << c;
            }
        }
    }
}

}  // namespace
