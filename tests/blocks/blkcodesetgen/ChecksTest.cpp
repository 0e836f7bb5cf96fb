// The block's rules, one callback at a time: checks (with the mended
// register-length, index, shift and initial-state rules), dimensions, data
// types and sample times, one identifier per row; and a start whose record
// cannot be had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KsSettings.h"
#include "callback_harness.h"
#include "hostutil/FaultInjection.h"

namespace {

using cbtest::CallbackHarness;

// Each row changes one or two dialog parameters from the defaults and names the identifier the
// checks must report, with "" meaning that the settings are accepted. Most limits are tested from
// both sides or with a value just past them.
TEST(KasamiChecks, ParameterTable) {
    // Shared by the rows whose value is refused for its form (NaN, complex, a matrix, a fractional
    // shift) and not by one of the block's own identifiers.
    const std::string checker = "velshared:system:paramCheckFailed";
    struct Row {
        std::string name;
        KsSettings settings;
        std::string id;
        // Only one row sets this to 1: an empty maximum size is refused in mode 0 but passes in
        // mode 1.
        int simMode = 0;
    };
    // A polynomial has one coefficient more than the register has cells, so "[1 1]" is one cell.
    // The default register has 6 cells and period 63, and shifts are accepted up to (63 - 1) * 17
    // = 1054; 1055 is refused. The 3e9 rows exceed the largest int32, 2147483647, while an index
    // of 1e308 is accepted because any finite whole number is allowed there.
    const std::vector<Row> rows = {
        {"defaults", KsSettings{}, ""},
        {"polynomial with a 2", KsSettings{}.set(0, "[1 0 0 0 0 2 1]"), "comm:system:pnGenPolyNotBinary"},
        {"one-cell register", KsSettings{}.set(0, "[1 1]").set(1, "1"), "comm:system:kasamiRegLenOutOfRange"},
        {"21-cell register", KsSettings{}.set(0, "[1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1]").set(1, "1"), "comm:system:kasamiRegLenOutOfRange"},
        {"initial state 5", KsSettings{}.set(1, "5"), "comm:system:initStatNotRealIntSclOrBin"},
        {"initial state 1", KsSettings{}.set(1, "1"), ""},
        {"initial states with a 2", KsSettings{}.set(1, "[0 0 2 0 0 1]"), "comm:system:initStatNotRealIntSclOrBin"},
        {"index of one element", KsSettings{}.set(2, "3"), "comm:system:kasamiIndexInvalid"},
        {"index of three elements", KsSettings{}.set(2, "[1 2 3]"), "comm:system:kasamiIndexInvalid"},
        {"fractional index", KsSettings{}.set(2, "[-1.5 0]"), "comm:system:kasamiIndexInvalid"},
        {"k below -2", KsSettings{}.index(-3, 0), "comm:system:kasamiIndexInvalid"},
        {"m below -1", KsSettings{}.index(0, -2), "comm:system:kasamiIndexInvalid"},
        {"k beyond N", KsSettings{}.index(100, 9), ""},
        {"k of 1e308", KsSettings{}.set(2, "[1e308 0]"), ""},
        {"m of 1e308", KsSettings{}.set(2, "[-2 1e308]"), ""},
        {"infinite k", KsSettings{}.set(2, "[Inf 0]"), "comm:system:kasamiIndexInvalid"},
        {"NaN k", KsSettings{}.set(2, "[NaN 0]"), checker},
        {"NaN m", KsSettings{}.set(2, "[-2 NaN]"), checker},
        {"complex index", KsSettings{}.set(2, "[1+2i 0]"), checker},
        {"index matrix", KsSettings{}.set(2, "[1 2; 3 4]"), checker},
        {"index column", KsSettings{}.set(2, "[-2; 0]"), ""},
        {"negative shift", KsSettings{}.shift(-1), "comm:system:kasamiShiftOutOfRange"},
        {"last shift", KsSettings{}.shift(62 * 17), ""},
        {"shift beyond the build", KsSettings{}.shift(62 * 17 + 1), "comm:system:kasamiShiftOutOfRange"},
        {"fractional shift", KsSettings{}.set(3, "2.5"), checker},
        {"max size [8 2]", KsSettings{}.sizeInput(8).set(6, "[8 2]"), "comm:system:maxOutSize2ndNot1"},
        {"max size empty", KsSettings{}.sizeInput(8).set(6, "[]"), "comm:system:maxOutSizeNot2ElRowVector"},
        {"max size empty in mode 1", KsSettings{}.sizeInput(8).set(6, "[]"), "", 1},
        {"max size beyond int32", KsSettings{}.sizeInput(8).set(6, "[3e9 1]"), "comm:system:maxOutSizeNot2ElRowVector"},
        {"sample time -1", KsSettings{}.set(7, "-1"), ""},
        {"sample time -2", KsSettings{}.set(7, "-2"), "comm:system:sampTimeNotRealFinPosScl"},
        {"0 samples per frame", KsSettings{}.frames(0), "comm:system:sampPerFrameNotPosInt"},
        {"3e9 samples per frame", KsSettings{}.frames(1).set(9, "3e9"), "comm:system:sampPerFrameNotPosInt"},
        {"output type 3", KsSettings{}.set(11, "3"), "velshared:system:popupParamInvalid"},
    };
    for (const Row& row : rows) {
        // A new harness for each row keeps one row's errors out of the next. The mode has to be
        // set before registerAndCheck, which runs the checks that depend on it.
        CallbackHarness h("blkcodesetgen", row.settings.literals());
        h.settings().simMode = row.simMode;
        EXPECT_EQ(h.registerAndCheck(), row.id) << row.name;
    }
}

// Proposes dimensions to input ports after the parameter checks have passed, so an error here
// comes from the port's rules and not from the dialog.
TEST(KasamiChecks, ResetDimensions) {
    struct Row {
        std::string name;
        KsSettings settings;
        std::vector<int> dims;
        std::string id;
    };
    // The same {4, 1} input has three outcomes: refused for a sample-based block, accepted with 4
    // samples per frame, and refused with 3. Four elements are not enough by themselves, since {4}
    // without orientation and the row {1, 4} are both refused.
    const std::vector<Row> rows = {
        {"4 x 1 sample-based", KsSettings{}.reset(), {4, 1}, "dspshared:system:resetInputNotScalar"},
        {"4 x 1 with 4 per frame", KsSettings{}.reset().frames(4), {4, 1}, ""},
        {"4 x 1 with 3 per frame", KsSettings{}.reset().frames(3), {4, 1}, "comm:system:resetWrongWidth"},
        {"unoriented 4", KsSettings{}.reset().frames(4), {4}, "dspshared:system:resetInputNotScalar"},
        {"1 x 4", KsSettings{}.reset().frames(4), {1, 4}, "comm:system:resetNotSclOrColVec"},
        {"width 0 with 4 per frame", KsSettings{}.reset().frames(4), {0, 1}, "dspshared:system:resetInputNotScalar"},
        {"2 x 1 variable size", KsSettings{}.reset().sizeInput(8), {2, 1}, "comm:system:resetNotsclVarSized"},
    };
    for (const Row& row : rows) {
        CallbackHarness h("blkcodesetgen", row.settings.literals());
        // A failed ASSERT leaves the whole test, because a proposal to a block that did not pass
        // its checks would say nothing about the dimension rules.
        ASSERT_EQ(h.registerAndCheck(), "") << row.name;
        h.beginPropagation();
        // With the size input present, that input is port 0 and the reset moves to port 1;
        // otherwise the reset is port 0.
        EXPECT_EQ(h.proposeInputDims(row.settings.p[4] == "1" ? 1 : 0, row.dims), row.id) << row.name;
    }
    CallbackHarness size("blkcodesetgen", KsSettings{}.sizeInput(8).literals());
    ASSERT_EQ(size.registerAndCheck(), "");
    size.beginPropagation();
    // The size input takes a scalar or a pair, as the generated-code tests feed it, so three
    // elements are refused.
    EXPECT_EQ(size.proposeInputDims(0, {3}), "comm:system:inpOSizeWrongDim");
    CallbackHarness reference("blkcodesetgen", KsSettings{}.referenceInput().literals());
    ASSERT_EQ(reference.registerAndCheck(), "");
    reference.beginPropagation();
    // Columns are channels, so a 4 x 2 reference has two and is refused.
    EXPECT_EQ(reference.proposeInputDims(0, {4, 2}), "dspshared:system:multChanNotSupport");
}

// Covers the type rules of the two inputs first, then the sample-time rules in three groups:
// blocks with a period of their own, blocks that inherit one, and frames, where the period is the
// sample time multiplied by the frame length.
TEST(KasamiChecks, DataTypesAndSampleTimes) {
    CallbackHarness reset("blkcodesetgen", KsSettings{}.reset().literals());
    ASSERT_EQ(reset.registerAndCheck(), "");
    reset.beginPropagation();
    // Type codes are 0 for double and 8 for boolean; 2 is neither, and a reset must be one of the
    // two.
    EXPECT_EQ(reset.proposeInputType(0, 2), "comm:system:resetNotBolOrDbl");
    CallbackHarness size("blkcodesetgen", KsSettings{}.sizeInput(8).literals());
    ASSERT_EQ(size.registerAndCheck(), "");
    size.beginPropagation();
    EXPECT_EQ(size.proposeInputType(0, 1), "comm:system:oSizePortNotDbl");

    struct Row {
        std::string name;
        bool output;
        double period, offset;
        std::string id;
        std::string values = "";  // the port at fault and the two periods, beside the text
    };
    // Shared by the input and the output row, which differ only in the port named before it. The
    // period is 1 because the sample time is 1 and each frame holds one sample.
    const std::string atTwo = " runs at period 2; the block's period is 1 (sample time 1)";
    const std::vector<Row> rows = {
        {"reset at the period", false, 1.0, 0.0, ""},
        {"reset at another period", false, 2.0, 0.0, "comm:system:resetOutputSampTimesDiffer",
         "input 0 (reset)" + atTwo},
        {"continuous reset", false, 0.0, 0.0, "dspshared:system:sampleTimeNotDiscrete"},
        {"reset with an offset", false, 1.0, 0.5, "dspshared:system:sampleTimeOffsetNotZero"},
        {"output at another period", true, 2.0, 0.0, "comm:system:outSmpTmNotSmpTmSetting", "output 0" + atTwo},
        {"continuous output", true, 0.0, 0.0, "dspshared:system:sampleTimeNotDiscrete"},
    };
    for (const Row& row : rows) {
        CallbackHarness h("blkcodesetgen", KsSettings{}.reset().literals());
        ASSERT_EQ(h.registerAndCheck(), "");
        h.beginPropagation();
        // A period of 0 with offset 0 stands for continuous time. It is refused before any
        // comparison with the block's period, with the same identifier on the input and on the
        // output.
        EXPECT_EQ(row.output ? h.proposeOutputSampleTime(0, row.period, row.offset)
                             : h.proposeInputSampleTime(0, row.period, row.offset),
                  row.id)
            << row.name;
        // Rows without a values text check that the error carries none, so only the two period
        // mismatches may report a port and periods.
        EXPECT_EQ(h.firstErrorValues(), row.values) << row.name;
        if (!row.values.empty()) {
            // Compared with the dialog's period, not with the output's rate.
            EXPECT_NE(h.firstErrorText().find("must run at the block's period: the sample time setting"),
                      std::string::npos)
                << h.firstErrorText();
        }
    }
    // A generator whose rate is not its own (-1, or a variable-size output)
    // takes every rate, every base step and offsets included, as one
    // without inputs takes the rate it inherits; one of its own declares it
    // on its output once sized.
    for (const auto& [settings, output] : std::vector<std::pair<KsSettings, bool>>{
             {KsSettings{}.reset().set(7, "-1"), false},
             {KsSettings{}.reset().set(7, "-1"), true},
             {KsSettings{}.sizeInput(8), false}}) {
        // These are the kinds of rate refused in the table above, continuous and with an offset,
        // and here both must pass.
        for (const auto& [period, offset] : std::vector<std::pair<double, double>>{{0.0, 0.0}, {3.0, 1.0}}) {
            CallbackHarness h("blkcodesetgen", settings.literals());
            ASSERT_EQ(h.registerAndCheck(), "");
            // A declared period of -1 means inherited; it is read before propagation starts, so no
            // proposal has changed it yet.
            EXPECT_DOUBLE_EQ(h.record().outputs.at(0).period, -1.0);
            h.beginPropagation();
            EXPECT_EQ(output ? h.proposeOutputSampleTime(0, period, offset) : h.proposeInputSampleTime(0, period, offset),
                      "")
                << period << " " << offset << (output ? " at the output" : "");
        }
    }
    // Both settings come to period 1: sample time 1 with one sample per frame, and 0.125 * 8 = 1.
    for (const auto& [settings, period] : std::vector<std::pair<KsSettings, double>>{
             {KsSettings{}.reset(), 1.0}, {KsSettings{}.reset().set(7, "0.125").frames(8), 1.0}}) {
        CallbackHarness h("blkcodesetgen", settings.literals());
        ASSERT_EQ(h.registerAndCheck(), "");
        EXPECT_DOUBLE_EQ(h.record().outputs.at(0).period, period);
        EXPECT_DOUBLE_EQ(h.record().outputs.at(0).offset, 0.0);
        // The reset input stays inherited even when the output has a fixed period, so a wrong
        // reset rate is caught only when it is proposed.
        EXPECT_DOUBLE_EQ(h.record().inputs.at(0).period, -1.0);
    }
    // Frames of 8 at 0.125: the block's period is 1.
    CallbackHarness framed("blkcodesetgen", KsSettings{}.reset().set(7, "0.125").frames(8).literals());
    ASSERT_EQ(framed.registerAndCheck(), "");
    framed.beginPropagation();
    // 0.125 is the time of one sample, not of a frame, so the output may not run at it.
    EXPECT_EQ(framed.proposeOutputSampleTime(0, 0.125, 0.0), "comm:system:outSmpTmNotSmpTmSetting");
    EXPECT_EQ(framed.firstErrorValues(),
              "output 0 runs at period 0.125; the block's period is 1 (sample time 0.125 times 8 samples per frame)");
    // Without inputs, sample time 1 with 8-sample frames runs at period 8.
    auto model = ksModel(KsSettings{}.frames(8));
    model->initialize();
    EXPECT_DOUBLE_EQ(model->block("ks").record()->rates.at(0).period, 8.0);
    // A frame is a column, hence two dimensions, 8 x 1, and not a plain vector of 8.
    EXPECT_EQ(model->block("ks").output(0).dims, (std::vector<int>{8, 1}));
}

// Walks the callbacks in their usual order up to mdlStart, makes the memory request there fail,
// and checks that the callbacks after it cope with the missing record.
TEST(KasamiChecks, StartWithoutItsRecord) {
    // Declared before the harness and therefore destroyed after it, so the scope covers every
    // callback the harness makes.
    hostutil::faults::FaultScope scope;
    CallbackHarness h("blkcodesetgen", KsSettings{}.literals());
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    // Armed only after allocate(), so that the failure falls in mdlStart and not in the setup
    // before it.
    hostutil::faults::failCall(hostutil::faults::Service::blockMemory, 1);
    EXPECT_EQ(h.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    // One failure must give one error, with no second message following from it.
    EXPECT_EQ(h.errors().size(), 1u);
    // The pointer has to stay null, as that is how the later callbacks can tell that there is no
    // record.
    EXPECT_EQ(h.record().userData, nullptr);
    // Drops the allocation error, so the two calls below are judged by their own messages.
    h.clearMessages();
    EXPECT_EQ(h.outputs(), "");  // nothing to do without the record
    // Terminate must also accept a null record, since it runs here after the failed start.
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

}  // namespace
