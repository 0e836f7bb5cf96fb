// The fixed-point block against exact integer arithmetic: every rounding
// and overflow popup, signed and unsigned inputs, accumulators narrower and
// wider than the input and with fewer fraction bits (so sums round and
// overflow), outputs that round and saturate or wrap; one-sample and frame
// input, real and complex, both output modes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "boxcar_setup.h"
#include "callbackbridge/host_services.h"
#include "fixpt_reference.h"

namespace {

using boxcar_test::BoxcarSetup;
using boxcar_test::FixptResult;
using boxcar_test::FixptSetting;
using boxcar_test::Format;

// Indexed by the popup value minus one, since popups count from 1: popup 1 gives code 2 (ceiling),
// popup 2 code 6 (convergent) and popup 7 code 0 (toward zero). The codes are those requantize
// switches on, so the order here must match the block's popup.
constexpr int kRoundingCodes[7] = {2, 6, 3, 1, 5, 4, 0};

int typeOf(const Format& f) {
    return sysobj::host::registerFixptType(f.isSigned, f.wordLength, f.fracLength);
}

// Stored integers over the input's whole range.
std::vector<std::int64_t> randomStored(const Format& f, std::size_t n, unsigned seed) {
    // Both ends are included, so the extreme values can occur: a signed 16-bit format draws from
    // -32768 to 32767, an unsigned 8-bit one from 0 to 255.
    std::mt19937 rng(seed);
    const std::int64_t lo = f.isSigned ? -(std::int64_t{1} << (f.wordLength - 1)) : 0;
    const std::int64_t hi = f.isSigned ? (std::int64_t{1} << (f.wordLength - 1)) - 1
                                       : (std::int64_t{1} << f.wordLength) - 1;
    std::uniform_int_distribution<std::int64_t> d(lo, hi);
    std::vector<std::int64_t> v(n);
    for (auto& x : v) x = d(rng);
    return v;
}

// offset is the text given to the dialog and offsets the same values for the model, so the two
// must agree. offsets needs an entry for each channel even where the text is a scalar, as in "5"
// with {5, 5}.
struct Shape {
    int N;
    int rows;
    int channels;
    std::string offset;
    std::vector<long long> offsets;  // per channel
    bool intermediate;
    bool complex;
};

// The block's outputs (one part) by the exact model, frame after frame.
std::vector<double> expected(const FixptSetting& s, const Shape& sh, const std::vector<std::int64_t>& in, int frames) {
    // Four rows with N = 2 give two outputs per frame. A one-row shape must set intermediate: 1 /
    // N is 0 for N above 1, and nothing would be expected.
    const int outRows = sh.intermediate ? sh.rows : sh.rows / sh.N;
    std::vector<double> out(static_cast<std::size_t>(frames * outRows * sh.channels));
    for (int c = 0; c < sh.channels; ++c) {
        // Joins one channel's samples over all frames, because a period or an offset may run past
        // a frame's end. Data is column-major within a frame: with 4 rows and 3 channels, frame 1,
        // channel 2, row 0 is at 12 + 8 + 0 = 20.
        std::vector<std::int64_t> stream;
        for (int f = 0; f < frames; ++f)
            for (int r = 0; r < sh.rows; ++r)
                stream.push_back(in[static_cast<std::size_t>(f * sh.rows * sh.channels + c * sh.rows + r)]);
        // A fresh result for each channel, since channelFixpt appends to outputs instead of
        // replacing them.
        FixptResult res;
        boxcar_test::channelFixpt(s, stream, sh.N, sh.offsets[static_cast<std::size_t>(c)], sh.intermediate, res);
        // Puts the channel's outputs back in the sink's column-major frame order. channelFixpt
        // returns exactly frames * outRows values, so the index stays in range.
        for (int f = 0; f < frames; ++f)
            for (int r = 0; r < outRows; ++r)
                out[static_cast<std::size_t>(f * outRows * sh.channels + c * outRows + r)] = boxcar_test::realWorld(
                    res.outputs[static_cast<std::size_t>(f * outRows + r)], s.output.fracLength);
    }
    return out;
}

// Runs the block in the simulator and the integer model on the same stored integers, then compares
// real and imaginary parts separately. The popups go to the dialog while s holds the matching
// codes, so the caller must keep the two in step.
void runAgainstModel(const FixptSetting& s, int roundingPopup, int overflowPopup, const Shape& sh, unsigned seed) {
    BoxcarSetup b;
    b.N = sh.N;
    b.rows = sh.rows;
    b.channels = sh.channels;
    b.offset = sh.offset;
    b.intermediate = sh.intermediate;
    b.complex = sh.complex;
    b.dataType = typeOf(s.input);
    b.accumMode = 0;
    b.accumWordLength = s.accum.wordLength;
    b.accumFracLength = s.accum.fracLength;
    b.outputMode = 0;
    b.outputWordLength = s.output.wordLength;
    b.outputFracLength = s.output.fracLength;
    b.roundingPopup = roundingPopup;
    b.overflowPopup = overflowPopup;
    // Thirteen single samples still cover whole periods: N = 4 with offset 2 leaves 11 samples,
    // two periods and three samples of a third.
    const int frames = sh.rows == 1 ? 13 : 5;
    const std::size_t n = static_cast<std::size_t>(frames * sh.rows * sh.channels);
    const std::vector<std::int64_t> re = randomStored(s.input, n, seed);
    // The test's seeds run from 0 to 41, so adding 77 never reuses the seed of a real part.
    const std::vector<std::int64_t> im = randomStored(s.input, n, seed + 77);
    // The source takes real-world values, so stored integers are divided by a power of two. With
    // at most 16 bits this is exact in double.
    auto toReal = [&](const std::vector<std::int64_t>& v) {
        std::vector<double> d;
        for (auto x : v) d.push_back(boxcar_test::realWorld(x, s.input.fracLength));
        return d;
    };
    auto model = boxcar_test::boxcarModel(b, toReal(re), toReal(im));
    model->run(frames);
    const sim::SinkData& out = model->block("out").sinkData();
    // Exact equality is meant: the expected values are small integers over a power of two, which
    // double holds without rounding.
    EXPECT_EQ(out.re, expected(s, sh, re, frames));
    if (sh.complex) {
        EXPECT_EQ(out.im, expected(s, sh, im, frames));
    }
}

TEST(BoxcarFixptModel, EveryRoundingAndOverflowPopupAcrossFormatsAndShapes) {
    // Each row lists input, accumulator and output formats. The two closing zeros are placeholders
    // for the rounding and overflow codes, which the loops below set.
    const FixptSetting settings[] = {
        // narrower accumulator with fewer fraction bits: sums round and overflow
        {{16, 8, true}, {12, 4, true}, {10, 2, true}, 0, 0},
        // wider accumulator, output rounds and overflows
        {{8, 4, true}, {20, 6, true}, {8, 3, true}, 0, 0},
        // unsigned input, accumulator with fewer fraction bits, integer output
        {{8, 2, false}, {10, 1, false}, {6, 0, false}, 0, 0},
    };
    const Shape shapes[] = {
        {2, 4, 1, "1", {1}, false, false},
        {2, 4, 3, "[0 3 6]", {0, 3, 6}, true, true},
        {3, 6, 2, "5", {5, 5}, false, true},
        {4, 1, 1, "2", {2}, true, false},
        {2, 8, 1, "13", {13}, true, true},
        {4, 8, 2, "[1 2]", {1, 2}, false, false},
        {3, 1, 1, "0", {0}, true, true},
    };
    unsigned seed = 0;
    int rotation = 0;
    for (FixptSetting s : settings) {
        for (int roundingPopup = 1; roundingPopup <= 7; ++roundingPopup) {
            for (int overflowPopup = 1; overflowPopup <= 2; ++overflowPopup) {
                s.rounding = kRoundingCodes[roundingPopup - 1];
                s.overflow = overflowPopup - 1;
                // Each setting runs 14 popup pairs over 7 shapes, so it meets every shape twice.
                // Runs k and k + 7 differ in parity, which gives each shape one wrapping and one
                // saturating run.
                Shape sh = shapes[rotation++ % 7];
                if (!s.input.isSigned) sh.complex = false;  // unsigned fixed point is real
                SCOPED_TRACE("input " + std::to_string(s.input.wordLength) + "," +
                             std::to_string(s.input.fracLength) + " rounding popup " + std::to_string(roundingPopup) +
                             " overflow popup " + std::to_string(overflowPopup) + " F=" + std::to_string(sh.rows) +
                             " C=" + std::to_string(sh.channels) + " offset " + sh.offset);
                runAgainstModel(s, roundingPopup, overflowPopup, sh, seed++);
            }
        }
    }
}

}  // namespace
