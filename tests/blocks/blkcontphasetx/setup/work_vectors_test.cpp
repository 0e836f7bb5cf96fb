// Work vectors and run-time parameters as a model registers them: names,
// indices, widths, types, complexity and set-up route; the initial-condition
// count; the prehistory frames; the limits on every width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpm_mod_harness.h"

namespace {

// A coefficient matrix of the given rows and sps columns, as a literal.
std::string coefficients(int rows, int sps) {
    // Two rows at sps 2 give "[0.500000 0.500000; 0.250000 0.250000]". The closing bracket is
    // written by the last row, so rows must be at least 1. The number of columns has to equal the
    // sps of the setting, or the checks refuse the matrix.
    std::string s = "[";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < sps; ++c) {
            s += std::to_string(r == 0 ? 0.5 : 0.25) + (c + 1 < sps ? " " : "");
        }
        s += r + 1 < rows ? "; " : "]";
    }
    return s;
}

// Runs the model through the work-width stage. The model is returned even when that fails, so
// callers look at error before they read any work vector.
std::unique_ptr<sim::Model> modelThroughWorkWidths(const CpmModParams& params, int frameSize, std::string& error,
                                                   bool frameBased = true) {
    CpmModSource source;
    source.frameSize = frameSize;
    source.frameBased = frameBased;
    auto model = buildCpmModModel(params, source);
    error = errorThrough(*model, sim::Stage::workWidths);
    return model;
}

// The position of a row in the table is the index of its work vector, which other tests use
// directly, such as 8 for the prehistory.
struct WorkVectorRow {
    const char* name;
    int width;
    int dataType;
    int complexity;
    int usage;
    bool configured;  // through configureDWork (identifier = name)
};

// Four symbols at sps 8 are 32 samples: TmpOut holds one such frame and OutBuff two. The 3 x 8
// coefficients are 24 values, and 23 over 8 rounds up to the three taps. L 3 needs two symbols of
// prehistory, which still take a full frame of four.
TEST(CpmModWorkVectors, TheTableForFourSymbolsOfEightSamples) {
    const CpmModParams params = CpmModParams().set(10, "8").set(12, coefficients(3, 8)).set(8, "3").set(13, "[1 -1]");
    for (int outType : {0, 1}) {
        SCOPED_TRACE(outType);
        std::string error;
        // The popup counts from 1 and the type codes from 0, so type 0 is literal "1" and type 1
        // is literal "2".
        auto model = modelThroughWorkWidths(CpmModParams(params).set(15, outType == 0 ? "1" : "2"), 4, error);
        ASSERT_EQ(error, "");
        const sim::Block& b = model->block("mod");
        const WorkVectorRow rows[] = {
            {"OutBuff", 64, outType, 0, 0, false},
            {"TapDelayBuff", 3, outType, 0, 1, true},  // ceil(23 / 8)
            {"phaseState", 1, outType, 0, 1, true},
            {"phaseVector", 64, outType, 0, 2, true},
            {"bin2intVector", 4, outType, 0, 2, true},
            {"TapDelayIndex", 1, 6, 0, 0, false},
            {"WriteIndex", 1, 6, 0, 0, false},
            {"ReadIndex", 1, 6, 0, 0, false},
            {"Prehistory", 4, outType, 0, 0, false},
            {"TmpOut", 32, outType, 1, 0, false},
            {"H_CURRENT_INDEX", 1, 6, 0, 1, true},
        };
        // The loop reads eleven indices, so a different count has to end the test here.
        ASSERT_EQ(b.numDWorks(), 11);
        for (int i = 0; i < 11; ++i) {
            const WorkVectorRow& r = rows[i];
            SCOPED_TRACE(r.name);
            const auto& d = b.dwork(i);
            EXPECT_EQ(d.name, r.name);
            EXPECT_EQ(d.width, r.width);
            EXPECT_EQ(d.dataType, r.dataType);
            EXPECT_EQ(d.complexity, r.complexity);
            EXPECT_EQ(d.usage, r.usage);
            EXPECT_EQ(d.orvIdentifier, r.configured ? r.name : "");
        }
        const char* names[] = {"FILTER_ARG", "PHASE_OFFSET", "INITIAL_FILTER_DATA", "MOD_IDX"};
        // Runs parallel to the names above: each run-time parameter comes from the dialog
        // parameter at this index, and all four take the output type.
        const int dialog[] = {12, 9, 13, 3};
        ASSERT_EQ(b.record()->rtps.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const auto& rtp = b.record()->rtps[static_cast<std::size_t>(i)];
            EXPECT_EQ(rtp.name, names[i]);
            EXPECT_EQ(rtp.dialogIndex, dialog[i]);
            EXPECT_EQ(rtp.dataType, outType);
        }
        EXPECT_TRUE(b.record()->multipleExecInstances);
    }
}

// The output buffer holds two frames of 4 x 8 samples, 64 in all. Its initial conditions may be
// empty, one value or exactly 64; the 32 of a single frame are refused.
TEST(CpmModWorkVectors, OutputBufferInitialConditionCount) {
    const CpmModParams params = CpmModParams().set(10, "8").set(12, coefficients(2, 8));
    struct Case {
        const char* ic;
        std::string error;
    };
    std::string v64 = "[";
    std::string v32 = "[";
    for (int i = 0; i < 64; ++i) {
        v64 += "0 ";
        if (i < 32) {
            v32 += "0 ";
        }
    }
    v64 += "]";
    v32 += "]";
    // The rows point into v64 and v32, so neither string may change or go away while the table is
    // in use.
    const Case cases[] = {{"[]", ""}, {"1", ""}, {v64.c_str(), ""}, {v32.c_str(), "comm:system:initCondWrongNum"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ic);
        std::string error;
        auto model = modelThroughWorkWidths(CpmModParams(params).set(14, c.ic), 4, error);
        EXPECT_EQ(error, c.error);
    }
}

// The width is the number of frames times N and follows L, not the length of the literal. L 6 with
// N 2 needs five symbols, so three frames and a width of 6, although the dialog gives one scalar.
TEST(CpmModWorkVectors, PrehistoryFrames) {
    struct Case {
        const char* what;
        int l;
        const char* prehistory;
        int n;
        int width;
    };
    const Case cases[] = {
        {"L 1", 1, "1", 3, 3},
        {"L 5, N 2", 5, "[1 1 1 1]", 2, 4},
        {"L 6, N 2, scalar", 6, "1", 2, 6},
        {"L 4, N 8", 4, "[1 1 1]", 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // At least two rows even for L 1, because a single row of coefficients is refused by the
        // dialog checks.
        const CpmModParams params =
            CpmModParams().set(8, std::to_string(c.l)).set(12, coefficients(c.l < 2 ? 2 : c.l, 4)).set(13, c.prehistory);
        auto model = modelThroughWorkWidths(params, c.n, error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(model->block("mod").dwork(8).width, c.width);
    }
}

// With M 8 the three input bits are one symbol. The output buffer is then 2 x sps samples, while
// bin2intVector and TmpOut have one element each. Multiple instances are reported only for sps 1,
// where input and output share a rate.
TEST(CpmModWorkVectors, MultirateWidthsAndInstances) {
    struct Case {
        const char* sps;
        bool instances;
    };
    for (const Case& c : {Case{"4", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.sps);
        const int sps = std::stoi(c.sps);
        std::string error;
        auto model = modelThroughWorkWidths(
            CpmModParams().set(11, "2").set(10, c.sps).set(12, coefficients(2, sps)).set(0, "8").set(1, "1"), 3,
            error, false);
        ASSERT_EQ(error, "");
        const sim::Block& b = model->block("mod");
        EXPECT_EQ(b.dwork(0).width, 2 * sps);
        EXPECT_EQ(b.dwork(4).width, 1);
        EXPECT_EQ(b.dwork(9).width, 1);
        EXPECT_EQ(b.record()->multipleExecInstances, c.instances);
    }
}

// L 2^31 saturates to 2^31 - 1: a prehistory of 2^31 - 2 frames is refused.
// sps 2^31 in multirate processing (its coefficients left empty in
// simulation mode 1) would make a ring of 2^32 samples.
TEST(CpmModWorkVectors, WidthsBeyondTheLimitAreRefused) {
    {
        // The returned model is dropped on purpose, as only the error matters here.
        std::string error;
        modelThroughWorkWidths(CpmModParams().set(8, "2147483648"), 1, error);
        EXPECT_EQ(error, "comm:system:frameSizeTooLarge");
    }
    {
        // the output rate takes the count as the most a sample rate can be
        // divided by, 2^31 - 1: a symbol period of as many steps gives the
        // model a base step, and the widths are what is refused
        CpmModSource source;
        source.frameBased = false;
        // Divided by the saturated sps of 2^31 - 1 this gives an output period of 1.
        source.period = 2147483647.0;
        auto model = buildCpmModModel(CpmModParams().set(11, "2").set(10, "2147483648").set(12, "[]"), source);
        // Building the model does not yet run the checks, so the mode can still be set here; it
        // must be in place before errorThrough starts initialisation.
        model->settings().simMode = 1;
        EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "comm:system:frameSizeTooLarge");
    }
}

}  // namespace
