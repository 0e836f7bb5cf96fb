// The failure tables of the checks, of port propagation and of the work
// widths, one callback at a time: each row gives the first identifier the
// block raises ("" when it accepts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PnSettings.h"
#include "callback_harness.h"
#include "velshared/hostfunctions.h"

namespace {

using cbtest::CallbackHarness;

// A row of n values 0 or 1: 1 at both ends, the rest `middle`.
std::string binaryRow(std::size_t n, int middle) {
    std::string s = "[";
    // With n = 4 and middle 0 this gives "[1 0 0 1 ]"; the blank before the bracket doesn't matter
    // to the literal. With n = 1 the single value is 1, and with n = 0 the result is the empty
    // matrix "[]".
    for (std::size_t i = 0; i < n; ++i) s += (i == 0 || i + 1 == n) ? "1 " : std::to_string(middle) + " ";
    return s + "]";
}

struct CheckRow {
    std::string name;
    PnSettings settings;
    std::string id;
    // Simulation mode set before the checks run. In the rows with mode 1 an empty value is let
    // through, while a value that is present and wrong is still refused.
    int simMode = 0;
};

// Each row changes one or a few literals of an accepted default setting and names the first id the
// parameter check must raise. Shape, class and value faults of the same parameter have different
// ids, so the rows also fix the order of the checks.
TEST(PnSeqChecks, ParameterTable) {
    const std::string popup = "velshared:system:popupParamInvalid";
    const std::string checker = "velshared:system:paramCheckFailed";
    const std::string bits = "comm:system:numPackBitsWrongTypeOrSz";
    const std::string sampleTime = "comm:system:sampTimeNotRealFinPosScl";
    const std::string frame = "comm:system:sampPerFrameNotPosInt";
    const std::string maxSize = "comm:system:maxOutSizeNot2ElRowVector";
    const std::string statesValues = "comm:system:initStatesNotBinary";
    const std::string shiftValue = "comm:system:shiftNotNonNegInteger";
    // The host converts shifts for registers up to kShift2MaskMaxCells cells.
    const std::size_t maxCells = VELSimCommon::kShift2MaskMaxCells;
    // A polynomial of n + 1 coefficients describes n cells, so maxCells + 1 coefficients make the
    // longest register for which a shift is accepted.
    const std::string longest = binaryRow(maxCells + 1, 0);
    // One coefficient more, and thus one cell beyond the limit of the shift conversion.
    const std::string tooLong = binaryRow(maxCells + 2, 0);
    // As many entries as tooLong has cells (maxCells + 1). A mask needs no conversion from a
    // shift, so the same register is accepted with it.
    const std::string tooLongMask = binaryRow(maxCells + 1, 1);
    // The default register has three cells. Where a builder takes a whole number, such as packed
    // or frames, the row calls it to switch the option on and then overwrites the literal with
    // set, as for "2.5" bits. The maximum size 3e9 is refused because it exceeds the int32 limit
    // of 2147483647. A samples-per-frame value of -3 passes while frames are off, because the
    // parameter isn't used then.
    const std::vector<CheckRow> rows = {
        {"defaults", PnSettings{}, ""},
        {"states source 3", PnSettings{}.set(1, "3"), popup},
        {"mask source 0", PnSettings{}.set(3, "0"), popup},
        {"one-element polynomial", PnSettings{}.set(0, "1"), checker},
        {"fractional polynomial", PnSettings{}.set(0, "[1 0.5 1]"), checker},
        {"polynomial with a 2", PnSettings{}.set(0, "[1 0 2 1]"), "comm:system:pnGenPolyNotBinary"},
        // Values of the right shape that are not 0 or 1 are named as such;
        // a wrong shape keeps the length message.
        {"states with a 2", PnSettings{}.set(2, "[0 2 1]"), statesValues},
        {"states with a NaN", PnSettings{}.set(2, "[0 NaN 1]"), statesValues},
        {"states with a 0.5", PnSettings{}.set(2, "[0 0.5 1]"), statesValues},
        {"scalar state 2", PnSettings{}.set(2, "2"), statesValues},
        {"scalar state NaN", PnSettings{}.set(2, "NaN"), statesValues},
        {"states as a column", PnSettings{}.set(2, "[0; 2; 1]"), statesValues},
        {"states as a matrix", PnSettings{}.set(2, "[0 1; 1 0]"), "comm:system:initStatesGenPolyMismatch"},
        {"complex states", PnSettings{}.set(2, "[0 1i 1]"), "comm:system:initStatesGenPolyMismatch"},
        // Text is refused for its class, before any rule of the values.
        {"text states", PnSettings{}.set(2, "'abc'"), checker},
        {"scalar state 1", PnSettings{}.set(2, "1"), ""},
        {"mask with a 2", PnSettings{}.set(4, "[0 2 1]"), "comm:system:outMaskGenPolyMismatch"},
        {"negative shift", PnSettings{}.set(4, "-1"), shiftValue},
        {"fractional shift", PnSettings{}.set(4, "2.5"), shiftValue},
        {"NaN shift", PnSettings{}.set(4, "NaN"), shiftValue},
        {"infinite shift", PnSettings{}.set(4, "Inf"), shiftValue},
        {"complex shift", PnSettings{}.set(4, "1i"), "comm:system:outMaskGenPolyMismatch"},
        {"shift 100", PnSettings{}.set(4, "100"), ""},
        {"shift 1e300", PnSettings{}.set(4, "1e300"), ""},
        {"shift, longest register", PnSettings{}.set(0, longest).set(2, "1").set(4, "5"), ""},
        {"shift, one cell more", PnSettings{}.set(0, tooLong).set(2, "1").set(4, "5"),
         "comm:system:shiftRegTooLongForShift"},
        {"mask, one cell more", PnSettings{}.set(0, tooLong).set(2, "1").set(4, tooLongMask), ""},
        {"states port ignores the dialog states", PnSettings{}.initialStatesFromPort().set(2, "[0 2 1]"), ""},
        {"max size [10 2]", PnSettings{}.sizeInput(10).set(7, "[10 2]"), "comm:system:maxOutSize2ndNot1"},
        {"max size [10]", PnSettings{}.sizeInput(10).set(7, "10"), maxSize},
        {"max size column", PnSettings{}.sizeInput(10).set(7, "[10; 1]"), maxSize},
        {"max size [0 1]", PnSettings{}.sizeInput(10).set(7, "[0 1]"), maxSize},
        {"max size beyond int32", PnSettings{}.sizeInput(10).set(7, "[3e9 1]"), maxSize},
        {"max size empty", PnSettings{}.sizeInput(10).set(7, "[]"), maxSize},
        {"max size empty in mode 1", PnSettings{}.sizeInput(10).set(7, "[]"), "", 1},
        {"output type 4", PnSettings{}.outputType(4), popup},
        {"32 bits", PnSettings{}.packed(32, true, 2), ""},
        {"33 bits", PnSettings{}.packed(33, true, 2), bits},
        {"0 bits", PnSettings{}.packed(0, true, 2), bits},
        {"2.5 bits", PnSettings{}.packed(1, true, 2).set(14, "2.5"), bits},
        {"empty bits", PnSettings{}.packed(1, true, 2).set(14, "[]"), bits},
        {"33 bits in mode 1", PnSettings{}.packed(33, true, 2), bits, 1},
        {"0 bits in mode 1", PnSettings{}.packed(0, true, 2), bits, 1},
        {"-4 bits in mode 1", PnSettings{}.packed(-4, true, 2), bits, 1},
        {"empty bits in mode 1", PnSettings{}.packed(1, true, 2).set(14, "[]"), "", 1},
        {"packed type 3", PnSettings{}.packed(8, true, 3), popup},
        {"sample time -1", PnSettings{}.set(8, "-1"), ""},
        {"sample time -2", PnSettings{}.set(8, "-2"), sampleTime},
        {"sample time 0", PnSettings{}.set(8, "0"), sampleTime},
        {"sample time Inf", PnSettings{}.set(8, "Inf"), sampleTime},
        {"sample time empty", PnSettings{}.set(8, "[]"), sampleTime},
        {"0 samples per frame", PnSettings{}.frames(0), frame},
        {"2.5 samples per frame", PnSettings{}.frames(1).set(10, "2.5"), frame},
        {"3e9 samples per frame", PnSettings{}.frames(1).set(10, "3e9"), frame},
        {"samples per frame unused", PnSettings{}.set(10, "-3"), ""},
    };
    for (const CheckRow& row : rows) {
        // A new harness per row, so the id compared below can't come from an earlier row.
        CallbackHarness h("blkshiftreg", row.settings.literals());
        h.settings().simMode = row.simMode;
        // Not fatal, and labelled with the row's name, so one wrong row doesn't hide the results
        // of the rest.
        EXPECT_EQ(h.registerAndCheck(), row.id) << row.name;
    }
}

// A states or mask vector whose length doesn't fit the polynomial passes the parameter check and
// is refused only when the work widths are set. A scalar state fits any length, because it stands
// for all cells.
TEST(PnSeqChecks, LengthsAgainstThePolynomialInWorkWidths) {
    struct Row {
        std::string name;
        PnSettings settings;
        std::string id;
    };
    const std::vector<Row> rows = {
        {"two states for three cells", PnSettings{}.set(2, "[0 1]"), "comm:system:initStatesGenPolyMismatch"},
        {"four mask cells for three", PnSettings{}.set(4, "[0 1 1 1]"), "comm:system:outMaskGenPolyMismatch"},
        {"scalar state", PnSettings{}.set(2, "1"), ""},
    };
    for (const Row& row : rows) {
        CallbackHarness h("blkshiftreg", row.settings.literals());
        // Part of the test rather than mere setup: it shows that the wrong lengths are not
        // reported at this stage.
        ASSERT_EQ(h.registerAndCheck(), "") << row.name;
        h.beginPropagation();
        // Every port needs dimensions before the work widths are asked for, and with no
        // neighbouring blocks the defaults supply them.
        ASSERT_EQ(h.setDefaultDims(), "");
        EXPECT_EQ(h.setWorkWidths(), row.id) << row.name;
    }
}

struct PortRow {
    std::string name;
    PnSettings settings;
    // Index of the port under test, which depends on the settings: the reset is port 0 alone but
    // port 1 behind a size input.
    int port;
    std::vector<int> dims;
    std::string id;
};

// Proposes dimensions to one input per row. States may be a scalar or have one element per cell,
// whereas a mask must have the full length, so {1, 1} passes for the first and fails for the
// second.
TEST(PnSeqPropagation, InputDimensions) {
    const PnSettings statesPort = PnSettings{}.initialStatesFromPort();
    const PnSettings maskPort = PnSettings{}.maskFromPort();
    const PnSettings size = PnSettings{}.sizeInput(10);
    // Frames of 4 samples, so a reset may be one value for the frame or a column with one value
    // per sample.
    const PnSettings framedReset = PnSettings{}.reset().frames(4);
    // For the framed reset the orientation decides the id before the width: {1, 4} and {4} both
    // have four elements, yet the row and the unoriented vector are refused with ids of their own,
    // and {3, 1} fails on its width. Without frames or with a variable-size output only a scalar
    // passes, and the id again tells which case it was. The size input takes two elements as a row
    // or unoriented, not as a column.
    const std::vector<PortRow> rows = {
        {"states [3 1]", statesPort, 0, {3, 1}, ""},
        {"states scalar", statesPort, 0, {1, 1}, ""},
        {"states [2 1]", statesPort, 0, {2, 1}, "comm:system:iniStNotSclOrVec"},
        {"states [3 2]", statesPort, 0, {3, 2}, "comm:system:iniStNotSclOrVec"},
        {"mask [3]", maskPort, 0, {3}, ""},
        {"mask scalar", maskPort, 0, {1, 1}, "comm:system:maskInLenNotPolyOrder"},
        {"size [1 2]", size, 0, {1, 2}, ""},
        {"size [2]", size, 0, {2}, ""},
        {"size [2 1]", size, 0, {2, 1}, "comm:system:inpOSizeWrongDim"},
        {"size [3]", size, 0, {3}, "comm:system:inpOSizeWrongDim"},
        {"reference [4 2]", PnSettings{}.referenceInput(), 0, {4, 2}, "dspshared:system:multChanNotSupport"},
        {"reset scalar", framedReset, 0, {1, 1}, ""},
        {"reset column of the frame", framedReset, 0, {4, 1}, ""},
        {"reset row", framedReset, 0, {1, 4}, "comm:system:resetNotSclOrColVec"},
        {"reset unoriented", framedReset, 0, {4}, "comm:system:resetWrongDim"},
        {"reset [3 1]", framedReset, 0, {3, 1}, "comm:system:resetWrongWidth"},
        {"reset width 0, frame-based", framedReset, 0, {0, 1}, "comm:system:resetWrongWidth"},
        {"reset width 0", PnSettings{}.reset(), 0, {0, 1}, "dspshared:system:resetInputNotScalar"},
        {"reset [2 1], sample-based", PnSettings{}.reset(), 0, {2, 1}, "dspshared:system:resetInputNotScalar"},
        {"reset [2 1], variable size", PnSettings{}.reset().sizeInput(10), 1, {2, 1},
         "comm:system:resetNotsclVarSized"},
    };
    for (const PortRow& row : rows) {
        CallbackHarness h("blkshiftreg", row.settings.literals());
        ASSERT_EQ(h.registerAndCheck(), "") << row.name;
        h.beginPropagation();
        // One proposal follows a fresh start of propagation, so a row tests its port without
        // dimensions on any other.
        EXPECT_EQ(h.proposeInputDims(row.port, row.dims), row.id) << row.name;
    }

    // Accepting dimensions on the reference input also sets those of the output: a proposal of {6,
    // 1} must appear on output 0 without a separate proposal there.
    CallbackHarness reference("blkshiftreg", PnSettings{}.referenceInput().literals());
    ASSERT_EQ(reference.registerAndCheck(), "");
    reference.beginPropagation();
    ASSERT_EQ(reference.proposeInputDims(0, {6, 1}), "");
    EXPECT_EQ(reference.output(0).dims, (std::vector<int>{6, 1}));
}

TEST(PnSeqPropagation, DefaultDimensions) {
    // Five coefficients give four cells, so the states and mask ports default to columns of 4.
    // Inputs are numbered states, mask, reference, and the output follows the reference input's
    // default of {10, 1}.
    CallbackHarness h("blkshiftreg", PnSettings{}.polynomial({1, 0, 0, 1, 1}).set(2, "1").set(4, "[0 0 0 1]")
                                         .initialStatesFromPort().maskFromPort().referenceInput().literals());
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.setDefaultDims(), "");
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{4, 1}));
    EXPECT_EQ(h.input(1).dims, (std::vector<int>{4, 1}));
    EXPECT_EQ(h.input(2).dims, (std::vector<int>{10, 1}));
    EXPECT_EQ(h.output(0).dims, (std::vector<int>{10, 1}));

    // A size input defaults to the row {1, 2}, the [rows columns] pair, and a reset input to a
    // scalar.
    CallbackHarness r("blkshiftreg", PnSettings{}.sizeInput(5).reset().literals());
    ASSERT_EQ(r.registerAndCheck(), "");
    r.beginPropagation();
    ASSERT_EQ(r.setDefaultDims(), "");
    EXPECT_EQ(r.input(0).dims, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.input(1).dims, (std::vector<int>{1, 1}));
}

// The accepted types depend on the port's role. Boolean (8) is fine for a reset but not for the
// states; uint8 (3) is fine for a mask while int8 (2) is not; single (1) is fine for a reference
// but not for a size.
TEST(PnSeqPropagation, InputDataTypes) {
    struct Row {
        std::string name;
        PnSettings settings;
        int port;
        int type;
        std::string id;
    };
    const std::vector<Row> rows = {
        {"boolean reset", PnSettings{}.reset(), 0, 8, ""},
        {"int8 reset", PnSettings{}.reset(), 0, 2, "comm:system:resetNotBolOrDbl"},
        {"single size", PnSettings{}.sizeInput(10), 0, 1, "comm:system:oSizePortNotDbl"},
        {"single reference", PnSettings{}.referenceInput(), 0, 1, ""},
        {"uint8 mask", PnSettings{}.maskFromPort(), 0, 3, ""},
        {"int8 mask", PnSettings{}.maskFromPort(), 0, 2, "comm:system:maskInDataTypewrong"},
        {"uint16 states", PnSettings{}.initialStatesFromPort(), 0, 5, "comm:system:iniStInDataTypeWrong"},
        {"boolean states", PnSettings{}.initialStatesFromPort(), 0, 8, "comm:system:iniStInDataTypeWrong"},
    };
    for (const Row& row : rows) {
        CallbackHarness h("blkshiftreg", row.settings.literals());
        ASSERT_EQ(h.registerAndCheck(), "") << row.name;
        h.beginPropagation();
        // Only the type is proposed, before any dimensions, so the type check must not depend on
        // them.
        EXPECT_EQ(h.proposeInputType(row.port, row.type), row.id) << row.name;
    }
}

// A block with a rate of its own compares each proposed period with its block period, the sample
// time times the samples per frame. With an inherited sample time (-1) or a variable-size output
// it has no such rate and accepts what it is given, including continuous and offset times.
TEST(PnSeqPropagation, SampleTimes) {
    struct Row {
        std::string name;
        PnSettings settings;
        // Chooses the side the sample time is proposed on; the port index then counts among the
        // outputs or the inputs.
        bool output;
        int port;
        double period, offset;
        std::string id;
        std::string values = "";  // the port at fault and the two periods, beside the text
    };
    const PnSettings reset = PnSettings{}.reset();
    const PnSettings mask = PnSettings{}.maskFromPort();
    const PnSettings states = PnSettings{}.initialStatesFromPort();
    const PnSettings statesAndMask = PnSettings{}.initialStatesFromPort().maskFromPort();
    const PnSettings maskAndReset = PnSettings{}.maskFromPort().reset();
    // Shared ending for rows that propose period 2 to a block with the default sample time 1 and
    // no frames.
    const std::string atTwo = " runs at period 2; the block's period is 1 (sample time 1)";
    // With sample time 0.1 and frames of 10 the block period is 0.1 times 10 = 1. An input at
    // period 1 is therefore accepted and one at 0.1 refused, although 0.1 is the number in the
    // dialog. The pair -1, -1 marks a triggered input and passes without matching the period. The
    // continuous and offset rows have ids of their own and no values, because they are refused
    // before any periods are compared.
    const std::vector<Row> rows = {
        {"reset at the dialog's period", reset, false, 0, 1.0, 0.0, ""},
        {"reset at another period", reset, false, 0, 2.0, 0.0, "comm:system:resetOutputSampTimesDiffer",
         "input 0 (reset)" + atTwo},
        {"reset after a mask input", maskAndReset, false, 1, 2.0, 0.0, "comm:system:resetOutputSampTimesDiffer",
         "input 1 (reset)" + atTwo},
        {"mask at another period", mask, false, 0, 2.0, 0.0, "comm:system:maskSmpTmNotEqlOutSmpTm",
         "input 0 (mask)" + atTwo},
        // The initial states on a port, the mask from the dialog: the
        // message names the initial-states input, the only input there is.
        {"initial states at another period", states, false, 0, 2.0, 0.0, "comm:system:maskSmpTmNotEqlOutSmpTm",
         "input 0 (initial states)" + atTwo},
        {"initial states beside a mask input", statesAndMask, false, 0, 2.0, 0.0,
         "comm:system:maskSmpTmNotEqlOutSmpTm", "input 0 (initial states)" + atTwo},
        {"mask after an initial-states input", statesAndMask, false, 1, 2.0, 0.0,
         "comm:system:maskSmpTmNotEqlOutSmpTm", "input 1 (mask)" + atTwo},
        {"mask with a reset input", maskAndReset, false, 0, 2.0, 0.0, "comm:system:maskSmpTmNotEqlOutSmpTm",
         "input 0 (mask)" + atTwo},
        {"initial states at the dialog's period", states, false, 0, 1.0, 0.0, ""},
        {"continuous input", reset, false, 0, 0.0, 0.0, "dspshared:system:sampleTimeNotDiscrete"},
        {"offset input", reset, false, 0, 1.0, 0.5, "dspshared:system:sampleTimeOffsetNotZero"},
        {"triggered input", reset, false, 0, -1.0, -1.0, ""},
        {"frames of 10 at 0.1", PnSettings{reset}.set(8, "0.1").frames(10), false, 0, 1.0, 0.0, ""},
        {"frames of 10 at 0.1, states at 0.1", PnSettings{states}.set(8, "0.1").frames(10), false, 0, 0.1, 0.0,
         "comm:system:maskSmpTmNotEqlOutSmpTm",
         "input 0 (initial states) runs at period 0.1; the block's period is 1 (sample time 0.1 times 10 samples "
         "per frame)"},
        {"inherited sample time", PnSettings{reset}.set(8, "-1"), false, 0, 3.0, 0.0, ""},
        // A generator whose rate is not its own takes every rate, as one
        // without inputs takes the rate it inherits.
        {"inherited sample time every base step", PnSettings{reset}.set(8, "-1"), false, 0, 0.0, 0.0, ""},
        {"inherited sample time with an offset", PnSettings{reset}.set(8, "-1"), false, 0, 3.0, 1.0, ""},
        {"inherited sample time, output every base step", PnSettings{reset}.set(8, "-1"), true, 0, 0.0, 0.0, ""},
        {"inherited sample time, output with an offset", PnSettings{reset}.set(8, "-1"), true, 0, 3.0, 1.0, ""},
        {"variable size every base step", PnSettings{}.sizeInput(10), false, 0, 0.0, 0.0, ""},
        {"variable size with an offset", PnSettings{}.sizeInput(10), false, 0, 5.0, 2.0, ""},
        {"variable size at any period", PnSettings{}.sizeInput(10), false, 0, 5.0, 0.0, ""},
        {"states with variable size at any period", PnSettings{states}.sizeInput(10), false, 1, 5.0, 0.0, ""},
        {"output at another period", reset, true, 0, 2.0, 0.0, "comm:system:outSmpTmNotSmpTmSetting",
         "output 0" + atTwo},
        {"continuous output", reset, true, 0, 0.0, 0.0, "dspshared:system:sampleTimeNotDiscrete"},
        {"output at the dialog's period", reset, true, 0, 1.0, 0.0, ""},
    };
    for (const Row& row : rows) {
        CallbackHarness h("blkshiftreg", row.settings.literals());
        ASSERT_EQ(h.registerAndCheck(), "") << row.name;
        h.beginPropagation();
        // Input and output proposals go through different callbacks, and either one returns the
        // first id raised, or "" when the rate is accepted.
        const std::string id = row.output ? h.proposeOutputSampleTime(row.port, row.period, row.offset)
                                          : h.proposeInputSampleTime(row.port, row.period, row.offset);
        EXPECT_EQ(id, row.id) << row.name;
        // Also checked on accepted rows, where the values must be empty.
        EXPECT_EQ(h.firstErrorValues(), row.values) << row.name;
        // The texts name the ports that are compared, and what with: the
        // dialog's period, not the output's rate.
        const std::string text = h.firstErrorText();
        if (row.id == "comm:system:maskSmpTmNotEqlOutSmpTm") {
            EXPECT_NE(text.find("The initial-states and mask inputs must run at the block's period"), std::string::npos)
                << text;
        }
        if (row.id == "comm:system:resetOutputSampTimesDiffer") {
            EXPECT_NE(text.find("The reset input must run at the block's period"), std::string::npos) << text;
        }
        // Rows with values are those that compare two periods, and their text must explain how the
        // block's period is formed.
        if (!row.values.empty()) {
            EXPECT_NE(text.find("the sample time setting, times the samples per frame"), std::string::npos) << text;
        }
    }

    // With inputs and a rate of its own, the output has it once the block
    // is sized (offset 0), before any input is proposed one; with -1 or a
    // variable-size output every port stays open.
    for (const auto& [settings, period] : std::vector<std::pair<PnSettings, double>>{
             {PnSettings{reset}, 1.0},
             {PnSettings{reset}.set(8, "0.1").frames(10), 1.0},
             {PnSettings{mask}.set(8, "3"), 3.0},
             {PnSettings{reset}.set(8, "-1"), -1.0},
             {PnSettings{}.sizeInput(10), -1.0}}) {
        CallbackHarness h("blkshiftreg", settings.literals());
        // Nothing is proposed after this call, so the periods read below are those that sizing
        // itself has set.
        ASSERT_EQ(h.registerAndCheck(), "");
        // The expected 1.0 of the second pair is the product 0.1 times 10, hence the
        // floating-point comparison. The mask row has one sample per frame and keeps its sample
        // time of 3.
        EXPECT_DOUBLE_EQ(h.record().outputs.at(0).period, period);
        EXPECT_DOUBLE_EQ(h.record().outputs.at(0).offset, 0.0);
        // The input stays at -1 even when the output has its period, so its rate is still settled
        // by a later proposal.
        EXPECT_DOUBLE_EQ(h.record().inputs.at(0).period, -1.0);
    }

    // Without inputs: the dialog's period, times the frame size; -1 stays.
    for (const auto& [settings, period] : std::vector<std::pair<PnSettings, double>>{
             {PnSettings{}.set(8, "0.1").frames(10), 1.0}, {PnSettings{}.set(8, "-1").frames(10), -1.0}}) {
        CallbackHarness h("blkshiftreg", settings.literals());
        ASSERT_EQ(h.registerAndCheck(), "");
        // Without inputs the rate is registered by this callback and read from the block's rates
        // instead of from a port.
        ASSERT_EQ(h.call("mdlInitializeSampleTimes"), "");
        // The -1 is a marker for an inherited rate, not a number to scale: with frames of 10 it
        // must stay -1 and not become -10.
        EXPECT_DOUBLE_EQ(h.record().rates.at(0).period, period);
    }
}

}  // namespace
