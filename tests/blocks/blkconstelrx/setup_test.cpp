// Dialog checks and port propagation through the exported callbacks.
#include <gtest/gtest.h>

#include "callbackbridge/host_services.h"
#include "qam_demod_harness.h"

namespace {

// A 4 by 4 grid in which index i sits at i % 4 + (i / 4)i, so index 6 is 2+1i. Form 1 gives four
// bits per symbol, form 2 one integer.
QamDemodParams sixteenPoints(int outputForm) {
    QamDemodParams p;
    std::vector<std::complex<double>> c;
    for (int i = 0; i < 16; ++i) c.emplace_back(i % 4, i / 4);
    p.points(c);
    p.set(2, std::to_string(outputForm));
    return p;
}

// Builds a new block per call, so no state or message carries over between checks.
std::string checkError(const QamDemodParams& p) {
    QamDemodBlock b(p);
    return b.registerAndCheck();
}

}  // namespace

TEST(QamDemodChecks, DialogFailuresInOrder) {
    struct Row {
        int index;
        std::string literal;
        std::string error;
    };
    // Each row changes one literal of valid defaults, so the id can come only from that change.
    // The first out-of-range choice differs by popup: parameter 30 has a third mode and is tested
    // with 4. "[1 2; 3 4]" has the right number of elements and fails for its shape.
    const std::vector<Row> rows = {
        {2, "3", "velshared:system:popupParamInvalid"},
        {3, "4", "velshared:system:popupParamInvalid"},
        {7, "11", "velshared:system:popupParamInvalid"},
        {10, "3", "comm:system:sigConstModeWrong"},
        {12, "3", "comm:system:accOneModeWrong"},
        {15, "0", "comm:system:prodInModeWrong"},
        {18, "3", "comm:system:prodOutModewrong"},
        {21, "3", "comm:system:accTwoModeWrong"},
        {24, "3", "comm:system:accThreeModeWrong"},
        {27, "3", "comm:system:noiseScalModeWrong"},
        {30, "4", "comm:system:invVarModeWrong"},
        {33, "3", "comm:system:outModeWrong"},
        {0, "[1 2; 3 4]", "velshared:system:paramCheckFailed"},
        {0, "[]", "velshared:system:paramCheckFailed"},
        {1, "[1i 0 0 0]", "velshared:system:paramCheckFailed"},
        {1, "[0 1 0]", "comm:system:sigConstReImLenMismatch"},
    };
    for (const Row& row : rows) {
        QamDemodParams p;
        p.set(row.index, row.literal);
        QamDemodBlock b(p);
        EXPECT_EQ(b.registerAndCheck(), row.error) << row.index << " " << row.literal;
    }
}

TEST(QamDemodChecks, ModePopupsCarryTheirLargestChoice) {
    QamDemodParams p;
    p.set(30, "7");
    QamDemodBlock b(p);
    b.registerAndCheck();
    // front() on an empty list is undefined, so this has to stop the test first.
    ASSERT_FALSE(b.messages().empty());
    EXPECT_EQ(b.messages().front().message.args,
              (std::vector<std::string>{"Parameter 30 (Inverse noise variance mode)", "3"}));
}

TEST(QamDemodChecks, SoftDecisionChecksOnlyTheVarianceSource) {
    QamDemodParams p;
    // The 9s would be refused for a hard decision, but the exact ratio skips those mode checks.
    // These settings stay in p for the later checks.
    p.set(2, "1").set(3, "2").set(10, "9").set(33, "9");
    EXPECT_EQ(checkError(p), "");
    p.set(4, "3");
    EXPECT_EQ(checkError(p), "velshared:system:popupParamInvalid");
    // Parameter 4 goes back to a valid source first; otherwise its own error would hide the one
    // for a zero variance.
    p.set(4, "1").set(5, "0");
    EXPECT_EQ(checkError(p), "velshared:system:paramCheckFailed");
}

TEST(QamDemodChecks, FixedPointLengthsOfTheDialog) {
    struct Row {
        std::vector<std::pair<int, std::string>> set;
        std::string error;
    };
    // Word lengths fail when too short (1, 0), too long (129), fractional or a vector; fraction
    // lengths when negative or fractional. The last row keeps the default 32 and 30 and must pass.
    const std::vector<Row> rows = {
        {{{10, "2"}, {11, "1"}}, "comm:system:sigConstelWdLenWrong"},
        {{{12, "2"}, {13, "129"}}, "comm:system:acc1WdLenWrong"},
        {{{12, "2"}, {14, "-1"}}, "velshared:system:paramCheckFailed"},
        {{{15, "2"}, {16, "2.5"}}, "comm:system:prodInWdLenWrong"},
        {{{18, "2"}, {19, "0"}}, "comm:system:prodOutWdLenWrong"},
        {{{21, "2"}, {22, "[8 8]"}}, "comm:system:acc2WdLenWrong"},
        {{{21, "2"}, {23, "0.5"}}, "velshared:system:paramCheckFailed"},
        {{{12, "2"}}, ""},
    };
    for (const Row& row : rows) {
        QamDemodParams p;
        for (const auto& [i, v] : row.set) p.set(i, v);
        QamDemodBlock b(p);
        // Wrong lengths get through registration because the input type is still unknown then;
        // they surface in setWorkWidths once a fixed-point type has arrived.
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        // A fixed-point input runs the fixed-point checks.
        const int fixpt = sysobj::host::registerFixptType(true, 16, 14);
        b.proposeInputType(0, fixpt);
        b.proposeInputDims(0, {4, 1});
        const std::string error = b.setWorkWidths();
        if (row.error.empty()) {
            EXPECT_EQ(error, "");  // a hard decision runs in fixed point
        } else {
            EXPECT_EQ(error, row.error) << row.set.front().first;
        }
    }
}

TEST(QamDemodPorts, BitsPerSymbolSetTheOutputLength) {
    // Three symbols of 16 points give 3 * 4 = 12 bits, or 3 integers.
    for (int form : {1, 2}) {
        QamDemodBlock b(sixteenPoints(form));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputDims(0, {3, 1}), "");
        EXPECT_EQ(b.output(0).dims, (std::vector<int>{form == 1 ? 12 : 3, 1}));
    }
    QamDemodBlock d(sixteenPoints(1));
    ASSERT_EQ(d.registerAndCheck(), "");
    d.beginPropagation();
    // With nothing proposed, the default is a single symbol, hence four output bits.
    ASSERT_EQ(d.setDefaultDims(), "");
    EXPECT_EQ(d.output(0).dims, (std::vector<int>{4, 1}));
}

TEST(QamDemodPorts, DimensionRefusals) {
    // Each case gets its own block, since dimensions accepted by one would affect the next. A
    // matrix input of 4 by 2 is refused.
    QamDemodBlock a(sixteenPoints(1));
    ASSERT_EQ(a.registerAndCheck(), "");
    a.beginPropagation();
    EXPECT_EQ(a.proposeInputDims(0, {4, 2}), "comm:system:inputNot1D2DColVec");
    QamDemodBlock b(sixteenPoints(1));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // 6 is not a multiple of the four bits per symbol.
    EXPECT_EQ(b.proposeOutputDims(0, {6, 1}), "comm:system:bitOutVecOutWrongLen");
    QamDemodBlock c(sixteenPoints(1));
    ASSERT_EQ(c.registerAndCheck(), "");
    c.beginPropagation();
    // Propagation also runs backwards: 8 bits at the output fix 8 / 4 = 2 symbols at the input.
    ASSERT_EQ(c.proposeOutputDims(0, {8, 1}), "");
    EXPECT_EQ(c.input(0).dims, (std::vector<int>{2, 1}));
}

TEST(QamDemodPorts, IntegerOutputNeedsTheBitsOfMMinusOne) {
    QamDemodParams p;
    std::vector<std::complex<double>> c;
    // Indices reach 255, which takes 8 bits unsigned and 9 with a sign. The message therefore
    // carries the 8 bits int8 has and the 9 needed, while uint8 just fits.
    for (int i = 0; i < 256; ++i) c.emplace_back(i % 16, i / 16);
    p.points(c);
    p.set(7, "5");  // int8
    QamDemodBlock b(p);
    EXPECT_EQ(b.initializeSizes(), "comm:system:outWrdLenTooSmallForRange");
    ASSERT_FALSE(b.messages().empty());
    EXPECT_EQ(b.messages().front().message.args,
              (std::vector<std::string>{"Parameter 7 (Output data type, integer output)", "8", "9"}));
    p.set(7, "6");  // uint8
    QamDemodBlock u(p);
    EXPECT_EQ(u.registerAndCheck(), "");
    // Dialog choice 6 and port type id 3 both mean uint8; the two numberings differ.
    EXPECT_EQ(u.output(0).dataType, 3);
}

TEST(QamDemodPorts, VariancePortOnlyForASoftDecisionFromTheInput) {
    struct Row {
        std::string form, decision, source;
        int simMode;
        int inputs;
    };
    // The second input needs bit output, a soft decision and source 2 all at once; three rows each
    // break one of these. The last row repeats the first in another simulation mode and expects
    // the same port count.
    const std::vector<Row> rows = {
        {"1", "2", "2", 0, 2}, {"1", "3", "2", 0, 2}, {"1", "2", "1", 0, 1}, {"1", "1", "2", 0, 1},
        {"2", "2", "2", 0, 1}, {"1", "2", "2", 1, 2},
    };
    for (const Row& row : rows) {
        QamDemodParams p;
        p.set(2, row.form).set(3, row.decision).set(4, row.source);
        QamDemodBlock b(p);
        b.settings().simMode = row.simMode;
        // The error is only printed with a failure; the test judges the port count alone.
        const std::string error = b.initializeSizes();
        EXPECT_EQ(static_cast<int>(b.record().inputs.size()), row.inputs)
            << row.form << row.decision << row.source << row.simMode << " " << error;
    }
}

TEST(QamDemodPorts, OutputTypesFromDownstream) {
    struct Row {
        int form;
        int type;
        std::string error;
    };
    // int8 is refused although 15 would fit, because signed integers are not accepted at the
    // output.
    const std::vector<Row> rows = {
        {2, 3, ""},   // uint8 holds 16 indices
        {2, 2, "comm:system:outDataTypeNotFloatUIntUFixpt"},
        {1, 8, "comm:system:outDataTypeNotFloatUIntUFixpt"},  // boolean only from the dialog
        {2, 0, ""},
    };
    for (const Row& row : rows) {
        QamDemodBlock b(sixteenPoints(row.form));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        EXPECT_EQ(b.proposeOutputType(0, row.type), row.error) << row.type;
        // A double accepted at the output also settles the input as double.
        if (row.type == 0) {
            EXPECT_EQ(b.input(0).dataType, 0);
        }
    }
}

TEST(QamDemodPorts, ExactRatioRefusesFixedPointInput) {
    QamDemodParams p;
    p.set(2, "1").set(3, "2");
    QamDemodBlock b(p);
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // Expects a refusal when the type is proposed, before any dimensions are set; the id itself is
    // left open.
    const std::string error = b.proposeInputType(0, sysobj::host::registerFixptType(true, 16, 14));
    EXPECT_FALSE(error.empty());
}

TEST(QamDemodPorts, NoiseVarianceParameterTunableOnlyFromTheDialog) {
    QamDemodParams p;
    p.set(2, "1").set(3, "3").set(4, "1");
    QamDemodBlock b(p);
    ASSERT_EQ(b.registerAndCheck(), "");
    // Parameter 5 is the dialog variance, which may change while the model runs; its neighbour 6
    // stays fixed.
    EXPECT_TRUE(b.record().tunable.at(5));
    EXPECT_FALSE(b.record().tunable.at(6));
}

TEST(QamDemodPorts, DefaultTypesAreDouble) {
    QamDemodBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    // No type was proposed on either port, so this call has to settle both.
    ASSERT_EQ(b.setDefaultTypes(), "");
    EXPECT_EQ(b.input(0).dataType, 0);
    EXPECT_EQ(b.output(0).dataType, 0);
}

TEST(QamDemodRunTime, StepAndRefreshWithoutARecordDoNothing) {
    // A soft decision with a dialog variance, so the parameter refresh below would have a value to
    // update had the block started.
    QamDemodParams p;
    p.set(2, "1").set(3, "3").set(4, "1");
    QamDemodBlock b(p);
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, 0), "");
    ASSERT_EQ(b.proposeInputDims(0, {2, 1}), "");
    b.setDefaultTypes();
    b.allocate();
    // No start ran: no record.
    b.clearMessages();
    // Output, refresh and terminate must each return without an error even though mdlStart was
    // skipped after allocation.
    EXPECT_EQ(b.outputs(), "");
    EXPECT_EQ(b.call("mdlProcessParameters"), "");
    EXPECT_EQ(b.call("mdlTerminate"), "");
}
