// Port propagation of the OSTBC encoder: the shapes a model proposes, and
// through the per-callback harness those it cannot (an output proposed
// first, a column after a matrix was announced, the defaults).
#include <gtest/gtest.h>

#include "encoder_harness.h"

namespace {

// Tests how the encoder derives the shape of one port from the other, and which shapes it refuses.
// One path builds a whole model around a zero-valued source and runs it up to the propagation
// stage, where a refusal arrives as a thrown error. The other drives a bare block:
// registerAndCheck, then beginPropagation, then proposals that return an error id, or an empty
// string on acceptance. Proposals leave state on the block's record and ports, so a test that
// needs a fresh start builds a new block.
sim::SourceSpec zeros(std::vector<int> dims) {
    int n = 1;
    // The count must be finished before dims is moved into the source below; both value vectors
    // take their length from it.
    for (int d : dims) n *= d;
    return complexSource(std::move(dims), std::vector<double>(static_cast<std::size_t>(n), 0.0),
                         std::vector<double>(static_cast<std::size_t>(n), 0.0));
}

}  // namespace

TEST(OstbcEncoderDimensions, ModelShapesAndRefusals) {
    struct Case {
        int numTx;
        double rate;
        std::vector<int> in;
        std::vector<int> out;  // empty: refused
        std::string error;
        std::vector<std::string> args;
    };
    // A block of K symbols fills T slots. For 3 antennas at rate 0.75, K is 3 and T is 4, so a
    // column of 6 symbols is 2 blocks and gives 8 rows by 3 antennas. In a matrix the blocks run
    // along the columns instead: {2, 6} gives {2, 8, 3}, with the row count unchanged. The
    // expected argument "3" is that K.
    const Case cases[] = {
        {2, 1.0, {4, 1}, {4, 2}, "", {}},
        {3, 0.75, {6, 1}, {8, 3}, "", {}},
        {3, 0.75, {4, 1}, {}, "comm:system:sigInLenNotMult", {"3"}},
        {4, 0.5, {2, 1}, {4, 4}, "", {}},
        {4, 0.75, {3, 1}, {4, 4}, "", {}},
        {3, 0.5, {4, 1}, {8, 3}, "", {}},
        {3, 0.75, {2, 6}, {2, 8, 3}, "", {}},
        {3, 0.75, {2, 4}, {}, "comm:system:sigInNumColsNotMult", {"3"}},
        {2, 1.0, {1, 6}, {}, "comm:system:inputNotColVecOrMat", {}},
        {2, 1.0, {2, 2, 2}, {}, "dspshared:system:inNotTwoDim", {}},
    };
    for (const Case& c : cases) {
        auto model = encoderModel(codeParams(c.numTx, c.rate), zeros(c.in));
        try {
            model->initializeThrough(sim::Stage::propagation);
            // Reached only when nothing was thrown, so a row that expects a refusal but is
            // accepted fails here on its non-empty error id.
            EXPECT_EQ(c.error, "") << c.numTx << " " << c.rate;
            EXPECT_EQ(model->block("enc").output(0).dims, c.out);
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), c.error) << c.numTx << " " << c.rate;
            if (!c.args.empty()) {
                EXPECT_EQ(e.args(), c.args);
            }
        }
    }
}

TEST(OstbcEncoderDimensions, TwoAntennasIgnoreTheRatePopup) {
    EncoderParams p = codeParams(2, 1.0);
    // With more antennas this entry selects rate 1/2. Here the code stays at 2 symbols in 2 slots,
    // so 6 symbols give 6 rows; a rate of 1/2 would have given 12.
    p.rate = "2";
    const EncoderRun run = runEncoderModel(p, zeros({6, 1}));
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(run.outDims, (std::vector<int>{6, 2}));
}

TEST(OstbcEncoderDimensions, PortWidthsBeyond32BitsAreRefused) {
    // 3 * 2^29 symbols at rate 3/4 would make 2^31 slots.
    EncoderBlock b(codeParams(4, 0.75));
    // The input length, 1610612736, still fits a 32-bit int. It is only the step from 3 symbols to
    // 4 slots per block that passes the limit, so checking the input alone would not catch it.
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputDims(0, {1610612736, 1}), "comm:system:inOutDimTooLarge");
    // Here each output dimension is small (32768, 32768 and 2); it is their product that no longer
    // fits.
    EncoderBlock m(codeParams(2, 1.0));
    ASSERT_EQ(m.registerAndCheck(), "");
    m.beginPropagation();
    // 2^30 symbols in a matrix give 2^31 output samples on two antennas.
    EXPECT_EQ(m.proposeInputDims(0, {32768, 32768}), "comm:system:inOutDimTooLarge");
}

TEST(OstbcEncoderDimensions, ColumnAfterAnnouncedMatrixIsRefused) {
    EncoderBlock b(codeParams(2, 1.0));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // Both {2, 6} and {6, 1} have two dimensions, so the sizes passed along decide whether a
    // matrix or a column is announced. A matrix sets the output to three dimensions, which a later
    // column, needing a two-dimensional output, contradicts.
    ASSERT_EQ(b.proposeInputNumDims(0, {2, 6}), "");
    EXPECT_EQ(b.record().options, 3u);
    EXPECT_EQ(b.output(0).numDims, 3);
    EXPECT_EQ(b.proposeInputDims(0, {6, 1}), "comm:system:unknownUB");

    EncoderBlock c(codeParams(2, 1.0));
    ASSERT_EQ(c.registerAndCheck(), "");
    c.beginPropagation();
    ASSERT_EQ(c.proposeInputNumDims(0, {6, 1}), "");
    EXPECT_EQ(c.record().options, 2u);
    EXPECT_EQ(c.output(0).numDims, 2);
    // The trailing 1 does not help: three dimensions are refused even where the third has size
    // one.
    EXPECT_EQ(c.proposeInputNumDims(0, {2, 6, 1}), "dspshared:system:inNotTwoDim");
}

TEST(OstbcEncoderDimensions, MatrixAfterAnnouncedColumnIsAccepted) {
    // Only a matrix announcement (options word 3) turns a column away; the
    // word a column announcement leaves (2) lets a matrix through.
    EncoderBlock b(codeParams(2, 1.0));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // The word is written directly, so this test isolates its effect. A real column announcement
    // would also set the output to two dimensions, as the previous test shows.
    b.record().options = 2;
    EXPECT_EQ(b.proposeInputDims(0, {2, 6}), "");
    EXPECT_EQ(b.output(0).dims, (std::vector<int>{2, 6, 2}));
}

TEST(OstbcEncoderDimensions, OutputProposedFirst) {
    struct Case {
        int numTx;
        double rate;
        std::vector<int> out;
        std::vector<int> in;  // empty: refused
        std::string error;
    };
    // The inverse of the forward rule: slots divided by T, times K. For 4 antennas at rate 0.5,
    // {3, 8, 4} holds 8 / 4 = 2 blocks of 2 symbols, so the input is {3, 4}. The refused rows each
    // break one rule: antenna count, slots not a multiple of T, a single row, or a fourth
    // dimension, even of size 1.
    const Case cases[] = {
        {3, 0.75, {8, 3}, {6, 1}, ""},
        {3, 0.75, {8, 2}, {}, "comm:system:outColsNotNumAnt"},
        {3, 0.75, {6, 3}, {}, "comm:system:numOutRowsNotMult"},
        {2, 1.0, {2, 6, 2}, {2, 6}, ""},
        {4, 0.5, {3, 8, 4}, {3, 4}, ""},
        {4, 0.5, {1, 8, 4}, {}, "comm:system:outDim1NotGT1"},
        {4, 0.5, {2, 6, 4}, {}, "comm:system:outDim2NotMult"},
        {4, 0.5, {2, 8, 3}, {}, "comm:system:outDim3NotNumAnt"},
        {4, 0.5, {2, 8, 4, 1}, {}, "comm:system:outNot2D3D"},
    };
    for (const Case& c : cases) {
        EncoderBlock b(codeParams(c.numTx, c.rate));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.proposeOutputDims(0, c.out), c.error) << c.numTx;
        if (c.error.empty()) {
            EXPECT_EQ(b.input(0).dims, c.in);
        }
    }
}

TEST(OstbcEncoderDimensions, DefaultInputIsOneCodeBlock) {
    struct Case {
        int numTx;
        double rate;
        std::vector<int> in;
        std::vector<int> out;
    };
    // With nothing proposed the input becomes a column of K symbols and the output T slots by the
    // number of antennas, the smallest frame that holds a whole block.
    const Case cases[] = {{2, 1.0, {2, 1}, {2, 2}}, {3, 0.75, {3, 1}, {4, 3}}, {4, 0.5, {2, 1}, {4, 4}}};
    for (const Case& c : cases) {
        EncoderBlock b(codeParams(c.numTx, c.rate));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.setDefaultDims(), "");
        EXPECT_EQ(b.input(0).dims, c.in);
        EXPECT_EQ(b.output(0).dims, c.out);
    }
    // Known dimensions stay.
    EncoderBlock b(codeParams(2, 1.0));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // Eight symbols are four blocks, so a default that overwrote known sizes would show up as {2,
    // 1}.
    ASSERT_EQ(b.proposeInputDims(0, {8, 1}), "");
    ASSERT_EQ(b.setDefaultDims(), "");
    EXPECT_EQ(b.input(0).dims, (std::vector<int>{8, 1}));
}

TEST(OstbcEncoderDimensions, ContinuousSampleTimeIsRefused) {
    EncoderBlock b(codeParams(2, 1.0));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.call("mdlInitializeSampleTimes"), "");
    EXPECT_EQ(b.record().inheritanceRule, 1);
    ASSERT_EQ(b.record().rates.size(), 1u);
    EXPECT_EQ(b.record().rates[0].offset, 0.0);
    // A period of 0 with offset 0 denotes a continuous sample time. It is put in after the
    // sample-time callback has run, because the refusal comes from setWorkWidths. No dimensions
    // are proposed, so the refusal does not depend on them.
    b.record().rates[0].period = 0.0;
    EXPECT_EQ(b.setWorkWidths(), "dspshared:system:sampleTimeNotDiscrete");
}

// A port of one row is refused with a text that states the rule the block
// enforces (more than one row), names the port and gives the row count.
TEST(OstbcEncoderDimensions, OneRowRefusalsStateTheRule) {
    struct Case {
        bool output;
        std::vector<int> dims;
        std::string error;
        std::string text;
    };
    // At 4 antennas and rate 0.5, 6 columns are a multiple of K = 2, 8 slots are a multiple of T =
    // 4 and the antenna count matches, so the single row is the only rule broken.
    const Case cases[] = {
        {false, {1, 6}, "comm:system:inputNotColVecOrMat",
         "Input 0 must be a column vector or a matrix of more than one row; it has 1 row. Give a single stream of "
         "symbols as a column."},
        {true, {1, 8, 4}, "comm:system:outDim1NotGT1", "The first dimension of output 0 must be greater than 1; it is 1."},
    };
    for (const Case& c : cases) {
        EncoderBlock b(codeParams(4, 0.5));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        if (c.output) {
            EXPECT_EQ(b.proposeOutputDims(0, c.dims), c.error);
        } else {
            // Announcing a one-row input is accepted; the row count is refused only once the full
            // dimensions are proposed.
            ASSERT_EQ(b.proposeInputNumDims(0, c.dims), "");
            EXPECT_EQ(b.proposeInputDims(0, c.dims), c.error);
        }
        EXPECT_EQ(b.firstErrorText(), c.text) << c.error;
    }
}
