// Dimension, frame and dimensions-mode propagation of the decoder, and the
// run-time output size of a variable-size input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoder_harness.h"

namespace {

using Dims = std::vector<int>;

// Drives the propagation callbacks one at a time on a bare decoder block, then runs whole models
// for output sizes that change between steps. Coded rows become decoded rows by undoing the
// puncturing (divide by P, multiply by L), dividing by n and multiplying by k; a proposal on the
// output runs the same path backwards. The callbacks need a block that has passed registerAndCheck
// and beginPropagation, which ready does. A proposal writes into the ports of its block, so cases
// that must not affect each other use separate blocks.
constexpr const char* kPunctured = "[1; 1; 0; 1]";  // L = 4, P = 3

// Uses EXPECT because the fatal gtest macros work only in functions returning void. A failed check
// is therefore reported, but the test carries on with the block.
DecoderBlock& ready(DecoderBlock& d) {
    EXPECT_EQ(d.registerAndCheck(), "");
    d.beginPropagation();
    return d;
}

struct InputCase {
    const char* what;
    DecoderParams params;
    Dims proposal;
    const char* error;  // "" when accepted
    Dims output;        // expected output dims when accepted
};

// The block is rebuilt for each row because an accepted proposal leaves the output dimensions set.
// The output is compared only after acceptance, so the empty dimensions in refused rows are
// placeholders.
void runInputCases(const std::vector<InputCase>& cases) {
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        DecoderBlock d(c.params);
        ready(d);
        EXPECT_EQ(d.proposeInputDims(0, c.proposal), c.error);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(d.output(0).dims, c.output);
        }
    }
}

TEST(DecoderInputDims, CodedInputGivesDecodedOutput) {
    const DecoderParams punct = DecoderParams().set(12, "1").set(13, kPunctured);
    // Without puncturing, 6 rows at n = 2 are 3 symbols and give 3 rows, and 9 rows at k = 2, n =
    // 3 give 6. With L = 4 and P = 3, 6 kept bits expand to 8 code bits and decode to 4 rows,
    // while 4 rows do not fill whole periods. For [1; 1; 0], 2 kept bits expand to 3 code bits,
    // which n = 2 does not divide. A one-dimensional input yields a one-dimensional output.
    runInputCases({
        {"6 x 1 column", DecoderParams(), {6, 1}, "", {3, 1}},
        {"one-dimensional 6", DecoderParams(), {6}, "", {3}},
        {"7 rows", DecoderParams(), {7, 1}, "comm:system:inDimNotConsistentTrellisInDecd", {}},
        {"two channels", DecoderParams(), {6, 2}, "dspshared:system:multChanNotSupport", {}},
        // More than two dimensions, from a host that does not refuse them.
        {"2 x 1 x 14", DecoderParams(), {2, 1, 14}, "dspshared:system:multChanNotSupport", {}},
        {"14 x 1 x 2", DecoderParams(), {14, 1, 2}, "dspshared:system:multChanNotSupport", {}},
        {"2 x 1 x 2 x 7", DecoderParams(), {2, 1, 2, 7}, "dspshared:system:multChanNotSupport", {}},
        {"k = 2, n = 3",
         DecoderParams().set(0, "2").set(1, "3").set(3, "[0 1 2 3; 4 5 6 7; 0 1 2 3; 4 5 6 7]")
             .set(4, "[0 1 2 3; 0 1 2 3; 0 1 2 3; 0 1 2 3]"),
         {9, 1}, "", {6, 1}},
        {"punctured 6", punct, {6, 1}, "", {4, 1}},
        {"punctured 4", punct, {4, 1}, "comm:system:inWdthNotMultOnesPuncVec", {}},
        {"punctured 3 x 1, n = 2", DecoderParams().set(12, "1").set(13, "[1; 1; 0]"), {2, 1},
         "comm:system:dimTrellisNotConsistent", {}},
        {"punctured 12", punct, {12, 1}, "", {8, 1}},
    });
}

// One proposal on the coded input settles both other ports: the erasure input takes the same size
// and the output takes the decoded size.
TEST(DecoderInputDims, ErasureInputFollowsTheCodedInput) {
    DecoderBlock d(DecoderParams().set(14, "1"));
    ready(d);
    EXPECT_EQ(d.proposeInputDims(0, {6, 1}), "");
    EXPECT_EQ(d.input(1).dims, (Dims{6, 1}));
    EXPECT_EQ(d.output(0).dims, (Dims{3, 1}));
}

TEST(DecoderOutputDims, DecodedOutputGivesCodedInput) {
    struct Case {
        const char* what;
        DecoderParams params;
        Dims proposal;
        const char* error;
        Dims input;
    };
    // The inverse of the input cases: 3 decoded rows need 6 coded rows. With puncturing, 4 decoded
    // rows are 8 code bits, two periods of 4, of which 6 are kept; 3 decoded rows are 6 code bits
    // and do not fill whole periods. The k = 2 row replaces both tables with four-column ones,
    // because otherwise the parameter check would refuse it before any proposal.
    const Case cases[] = {
        {"3 x 1", DecoderParams(), {3, 1}, "", {6, 1}},
        {"one-dimensional 3", DecoderParams(), {3}, "", {6}},
        {"two channels", DecoderParams(), {3, 2}, "dspshared:system:multChanNotSupport", {}},
        {"not a multiple of k", DecoderParams().set(0, "2").set(3, "[0 1 2 3; 3 2 1 0; 0 1 2 3; 3 2 1 0]")
                                    .set(4, "[0 1 2 3; 0 1 2 3; 0 1 2 3; 0 1 2 3]"),
         {3, 1}, "comm:system:outDimNotConsistentTrellisOutDecd", {}},
        {"punctured 4", DecoderParams().set(12, "1").set(13, kPunctured), {4, 1}, "", {6, 1}},
        {"punctured 3", DecoderParams().set(12, "1").set(13, kPunctured), {3, 1}, "comm:system:outWdDivCodeRtWrong",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecoderBlock d(c.params);
        ready(d);
        EXPECT_EQ(d.proposeOutputDims(0, c.proposal), c.error);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(d.input(0).dims, c.input);
        }
    }
    DecoderBlock withErasures(DecoderParams().set(14, "1"));
    ready(withErasures);
    EXPECT_EQ(withErasures.proposeOutputDims(0, {3, 1}), "");
    EXPECT_EQ(withErasures.input(0).dims, (Dims{6, 1}));
    EXPECT_EQ(withErasures.input(1).dims, (Dims{6, 1}));

    DecoderBlock punct(DecoderParams().set(12, "1").set(13, kPunctured));
    ready(punct);
    // The id for this proposal is checked in the table above; here only the message arguments
    // matter.
    punct.proposeOutputDims(0, {3, 1});
    EXPECT_EQ(punct.firstErrorArgs(), (std::vector<std::string>{"4", "1", "2"}));
}

TEST(DecoderDefaultDims, OnePeriodOrOneSymbolAsAColumn) {
    DecoderBlock plain;
    ready(plain);
    // With nothing known, the default is the smallest legal frame: n = 2 coded rows for one
    // symbol, giving k = 1 decoded row.
    EXPECT_EQ(plain.setDefaultDims(), "");
    EXPECT_EQ(plain.input(0).dims, (Dims{2, 1}));
    EXPECT_EQ(plain.output(0).dims, (Dims{1, 1}));

    DecoderBlock punct(DecoderParams().set(12, "1").set(13, "[1; 1; 1; 0; 1; 1]"));  // P = 5, L = 6
    ready(punct);
    EXPECT_EQ(punct.setDefaultDims(), "");
    // One period keeps 5 bits and expands to 6 code bits, which are 3 symbols at n = 2.
    EXPECT_EQ(punct.input(0).dims, (Dims{5, 1}));
    EXPECT_EQ(punct.output(0).dims, (Dims{3, 1}));

    // A coded input already set keeps its size; the output follows it.
    DecoderBlock known;
    ready(known);
    // Written straight into the record, since a proposal would also have set the output and left
    // nothing for setDefaultDims to derive.
    known.record().inputs[0].numDims = 2;
    known.record().inputs[0].dims = {8, 1};
    EXPECT_EQ(known.setDefaultDims(), "");
    EXPECT_EQ(known.output(0).dims, (Dims{4, 1}));
}

TEST(DecoderDelayedReset, OneSymbolPerStep) {
    const DecoderParams delayed = DecoderParams().set(8, "1").set(9, "1").set(16, "1");
    const char* inDim = "comm:system:delayedResetActionInDimNotN";
    const char* outDim = "comm:system:delayedResetActionOutDimNotK";
    // In continuous mode (parameter 8 at 1), a delayed reset accepts exactly n coded rows and
    // neither puncturing nor erasures. The vector [1; 1] drops no bits and 2 rows are still one
    // symbol, yet the case is refused. Mode 2 ignores the setting, so 4 rows pass and give 2.
    runInputCases({
        {"n rows", delayed, {2, 1}, "", {1, 1}},
        {"2n rows", delayed, {4, 1}, inDim, {}},
        {"with puncturing", DecoderParams(delayed).set(12, "1").set(13, "[1; 1]"), {2, 1}, inDim, {}},
        {"with erasures", DecoderParams(delayed).set(14, "1"), {2, 1}, inDim, {}},
        {"truncated mode has no delayed reset", DecoderParams(delayed).set(8, "2"), {4, 1}, "", {2, 1}},
    });
    DecoderBlock d(delayed);
    ready(d);
    // Seen from the output, the same rule demands k = 1 row, so 2 rows are refused although they
    // would map to a whole number of symbols.
    EXPECT_EQ(d.proposeOutputDims(0, {2, 1}), outDim);
    DecoderBlock ok(delayed);
    ready(ok);
    EXPECT_EQ(ok.proposeOutputDims(0, {1, 1}), "");
    EXPECT_EQ(ok.input(0).dims, (Dims{2, 1}));
}

TEST(DecoderResetAndErasureInputs, AcceptedOnlyAsTheyMayBeAndNothingDerived) {
    // The reset input is one value, also with a delayed reset (which asks the
    // coded input for n rows).
    for (const char* delayed : {"0", "1"}) {
        SCOPED_TRACE(delayed);
        DecoderBlock d(DecoderParams().set(9, "1").set(16, delayed));
        ready(d);
        EXPECT_EQ(d.proposeInputDims(1, {1, 1}), "");
        EXPECT_FALSE(d.output(0).dimsKnown());
        EXPECT_FALSE(d.input(0).dimsKnown());
    }
    // Anything wider is refused (the host already holds the port at 1 x 1).
    DecoderBlock wide(DecoderParams().set(9, "1").set(14, "1"));
    ready(wide);
    // With erasures enabled the reset input is port 2. Only a refusal is required, not a
    // particular id, since the host may turn the proposal down first.
    EXPECT_NE(wide.proposeInputDims(2, {2, 1}), "");
    EXPECT_FALSE(wide.output(0).dimsKnown());

    // An erasure proposal is tested as a coded frame but sets nothing else.
    DecoderBlock erasure(DecoderParams().set(14, "1"));
    ready(erasure);
    EXPECT_EQ(erasure.proposeInputDims(1, {6, 1}), "");
    EXPECT_FALSE(erasure.input(0).dimsKnown());
    EXPECT_FALSE(erasure.output(0).dimsKnown());

    DecoderBlock badErasure(DecoderParams().set(14, "1"));
    ready(badErasure);
    EXPECT_EQ(badErasure.proposeInputDims(1, {7, 1}), "comm:system:inDimNotConsistentTrellisInDecd");

    DecoderBlock mismatch(DecoderParams().set(14, "1"));
    ready(mismatch);
    // The coded size is preset directly so that it is known when the erasure proposal arrives.
    // Both 8 and 6 are multiples of n = 2, so only the comparison between the two widths can fail.
    mismatch.record().inputs[0].numDims = 2;
    mismatch.record().inputs[0].dims = {8, 1};
    EXPECT_EQ(mismatch.proposeInputDims(1, {6, 1}), "comm:system:inconsistentInputWidths");
}

// Such a vector passes the parameter check, as ready expects, but has P = 0, and the size rules
// divide by P. Each callback gets its own block because each must detect this by itself, whichever
// one is called first.
TEST(DecoderAllZeroPunctureVector, RejectedWhereverACallbackWouldDivide) {
    const DecoderParams zeros = DecoderParams().set(12, "1").set(13, "[0; 0; 0]");
    const char* allZeros = "comm:system:puncVecAllZeros";
    {
        DecoderBlock d(zeros);
        ready(d);
        EXPECT_EQ(d.proposeFrame(0, 1), allZeros);
    }
    {
        DecoderBlock d(zeros);
        ready(d);
        EXPECT_EQ(d.proposeInputDims(0, {4, 1}), allZeros);
    }
    {
        DecoderBlock d(zeros);
        ready(d);
        EXPECT_EQ(d.proposeOutputDims(0, {2, 1}), allZeros);
    }
    {
        DecoderBlock d(zeros);
        ready(d);
        EXPECT_EQ(d.setDefaultDims(), allZeros);
    }
    {
        DecoderBlock d(DecoderParams().set(12, "1").set(13, "0"));
        ready(d);
        EXPECT_EQ(d.proposeInputDims(0, {4, 1}), allZeros);
    }
}

TEST(DecoderFrameSizes, DerivedSizesBeyond32BitsAreRefused) {
    const char* tooLarge = "comm:system:frameSizeTooLarge";
    {
        // k = 2 bits out per coded bit: 1.5 x 2^30 coded rows give 3 x 2^30 decoded rows.
        DecoderBlock d(DecoderParams().set(0, "2").set(1, "1").set(2, "1").set(3, "[0 1 0 1]").set(4, "[0 0 0 0]"));
        ready(d);
        // 3 << 29 is 1610612736 and still fits an int; only the doubled result, 3221225472, does
        // not. The refusal must also leave the output without dimensions.
        EXPECT_EQ(d.proposeInputDims(0, {3 << 29, 1}), tooLarge);
        EXPECT_FALSE(d.output(0).dimsKnown());
    }
    {
        // 2^30 decoded rows need 2^31 coded rows.
        DecoderBlock d;
        ready(d);
        EXPECT_EQ(d.proposeOutputDims(0, {1 << 30, 1}), tooLarge);
        EXPECT_FALSE(d.input(0).dimsKnown());
    }
    {
        // One kept position in a period of 4096: 2^20 coded rows depuncture to 2^32.
        std::string vector = "[1";
        for (int i = 1; i < 4096; ++i) vector += "; 0";
        vector += "]";
        DecoderBlock d(DecoderParams().set(12, "1").set(13, vector));
        ready(d);
        // In 32 bits the product 2^32 would wrap to 0 and look like a multiple of n, so it has to
        // be caught before it is narrowed.
        EXPECT_EQ(d.proposeInputDims(0, {1 << 20, 1}), tooLarge);
    }
}

// The frame setting travels both ways between the coded and erasure inputs and on to the output.
// The reset input, port 2 here, accepts a setting that differs from theirs.
TEST(DecoderFrameData, CodedInputSetsOutputAndErasures) {
    DecoderBlock d(DecoderParams().set(14, "1").set(9, "1"));
    ready(d);
    EXPECT_EQ(d.proposeFrame(0, 1), "");
    EXPECT_EQ(d.input(1).frame, 1);
    EXPECT_EQ(d.output(0).frame, 1);
    EXPECT_EQ(d.proposeFrame(2, 0), "");
    EXPECT_EQ(d.input(2).frame, 0);

    DecoderBlock fromErasures(DecoderParams().set(14, "1"));
    ready(fromErasures);
    EXPECT_EQ(fromErasures.proposeFrame(1, 0), "");
    EXPECT_EQ(fromErasures.input(0).frame, 0);
    EXPECT_EQ(fromErasures.output(0).frame, 0);

    DecoderBlock row(DecoderParams().set(12, "1").set(13, "[1 1 0 1]"));
    ready(row);
    // A row vector passes the parameter check, but a frame-based input requires the puncture
    // vector to be a column.
    EXPECT_EQ(row.proposeFrame(0, 1), "comm:system:puncVecNotColVec");
}

TEST(DecoderDimsMode, VariableSizeFollowsAndExcludesErasures) {
    DecoderBlock d;
    ready(d);
    EXPECT_EQ(d.proposeDimsMode(0, 1), "");
    EXPECT_EQ(d.output(0).dimsMode, 1);
    // The combination must be refused from either port, because propagation may reach the erasure
    // input first.
    for (int port : {0, 1}) {
        DecoderBlock e(DecoderParams().set(14, "1"));
        ready(e);
        EXPECT_EQ(e.proposeDimsMode(port, 1), "comm:system:varSzNotSupErasures") << port;
    }
    DecoderBlock fixed(DecoderParams().set(14, "1"));
    ready(fixed);
    EXPECT_EQ(fixed.proposeDimsMode(0, 0), "");
}

TEST(DecoderOutputSize, VariableSizeInputInTheSimulator) {
    // Continuous mode: the output follows every frame.
    auto model = buildModel(DecoderParams().set(7, "34"), {40, 0, {40, 12, 2}, {}});
    ASSERT_EQ(initializeError(*model), "");
    EXPECT_EQ(model->block("dec").output(0).dimsMode, 1);
    std::vector<int> rows;
    for (int s = 0; s < 3; ++s) {
        model->step();
        rows.push_back(model->block("dec").currentOutputDims(0).at(0));
    }
    EXPECT_EQ(rows, (std::vector<int>{20, 6, 1}));

    // Truncated mode: a frame shorter than the traceback depth is refused.
    auto truncated = buildModel(DecoderParams().set(7, "10").set(8, "2"), {40, 0, {40, 12}, {}});
    ASSERT_EQ(initializeError(*truncated), "");
    EXPECT_TRUE(truncated->block("dec").record()->varSizeRuntimeChecker);
    truncated->step();
    try {
        truncated->step();
        ADD_FAILURE() << "a 6-symbol frame with traceback 10 was accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "comm:system:tracebackNotLENumSymb");
    }

    // Punctured: kept bits of whole periods.
    auto punct = buildModel(DecoderParams().set(12, "1").set(13, kPunctured), {12, 0, {12, 6}, {}});
    ASSERT_EQ(initializeError(*punct), "");
    punct->step();
    // 12 kept bits are four periods of 3, which expand to 16 code bits and decode to 8 rows; the
    // following frame of 6 gives 4.
    EXPECT_EQ(punct->block("dec").currentOutputDims(0).at(0), 8);
    punct->step();
    EXPECT_EQ(punct->block("dec").currentOutputDims(0).at(0), 4);
}

}  // namespace
