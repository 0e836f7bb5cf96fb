// Statistics of the fixed-point values (published under their labels when
// the cache is deleted at terminate), the route of floating input with
// min/max/overflow logging, and the accumulator settings.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "boxcar_setup.h"
#include "callback_harness.h"
#include "callbackbridge/host_services.h"
#include "fixpt_reference.h"
#include "harness_steps.h"
#include "velnumeric/FixptLog.h"

namespace {

using boxcar_test::BoxcarSetup;
using boxcar_test::FixptSetting;
using VELDSPFixpt::FixptLogRecord;

// Every record the value library publishes while a model runs and ends,
// combined per label.
struct Published {
    // Holds one merged record per label, so a label published several times is still a single
    // entry with summed counters.
    std::map<std::string, FixptLogRecord> byLabel;
    // Counts each call of the sink, whatever its label. The route test reads it as the sign that
    // the logging instance ran: zero records means that it did not.
    int records = 0;
};

// Installs a process-wide sink that captures the local p by reference, then runs and ends the
// model. The order matters: the sink must be in place before the run, terminate() must come while
// it is still set because the records arrive then, and it must be cleared before p goes out of
// scope, or a later model would write through a dangling reference.
Published runAndCollect(sim::Model& model, int steps) {
    Published p;
    VELDSPFixpt::setFixptLogSink([&p](SysObjAdaptorSFun*, const std::string& label, const FixptLogRecord& r) {
        ++p.records;
        // The first record of a label creates its entry here, and later ones are added to it.
        FixptLogRecord& t = p.byLabel[label];
        for (int c = 0; c < 3; ++c) t.counters[c] += r.counters[c];
        // Minimum and maximum are merged from records that carry a range. One such record is
        // enough to mark the whole label as ranged.
        if (r.rangeFlag != 0) {
            t.rangeFlag = 1;
            t.minimum = std::min(t.minimum, r.minimum);
            t.maximum = std::max(t.maximum, r.maximum);
        }
    });
    model.run(steps);
    model.terminate();
    VELDSPFixpt::setFixptLogSink(nullptr);
    return p;
}

// Feeds the same random stored integers to the model and to the reference computation in
// channelFixpt, then compares the counters and the range of both stages exactly, without
// tolerance.
TEST(BoxcarFixptLogs, AccumulatorAndOutputStatisticsAreThoseTheModelCounts) {
    const FixptSetting settings[] = {
        {{16, 8, true}, {12, 4, true}, {10, 2, true}, 1, 0},   // nearest, wrap
        {{16, 8, true}, {12, 4, true}, {10, 2, true}, 3, 1},   // floor, saturate
        {{8, 2, false}, {10, 1, false}, {6, 0, false}, 6, 1},  // convergent, saturate
    };
    // The settings hold rounding codes while the dialog wants popup positions. Code 1 (nearest)
    // becomes popup 4, code 3 (floor) popup 3 and code 6 (convergent) popup 2. Overflow below is a
    // plain shift by one: 0 (wrap) becomes 1, 1 (saturate) becomes 2.
    const int popupOfRounding[7] = {7, 4, 1, 3, 6, 5, 2};  // code -> popup
    unsigned seed = 40;
    for (const FixptSetting& s : settings) {
        BoxcarSetup b;
        b.N = 2;
        b.rows = 4;
        b.offset = "3";
        b.dataType = sysobj::host::registerFixptType(s.input.isSigned, s.input.wordLength, s.input.fracLength);
        b.accumWordLength = s.accum.wordLength;
        b.accumFracLength = s.accum.fracLength;
        b.outputMode = 0;
        b.outputWordLength = s.output.wordLength;
        b.outputFracLength = s.output.fracLength;
        b.roundingPopup = popupOfRounding[s.rounding];
        b.overflowPopup = s.overflow + 1;
        const int frames = 6;
        std::mt19937 rng(seed++);
        // Draws cover the input's full stored range. Signed 16 bits give lo = -32768 and an upper
        // bound of -32768 + 65536 - 1 = 32767; unsigned 8 bits give 0 to 255.
        const std::int64_t lo = s.input.isSigned ? -(std::int64_t{1} << (s.input.wordLength - 1)) : 0;
        std::uniform_int_distribution<std::int64_t> d(lo, lo + (std::int64_t{1} << s.input.wordLength) - 1);
        std::vector<std::int64_t> stored(static_cast<std::size_t>(frames * b.rows));
        std::vector<double> values;
        for (auto& x : stored) {
            // The reference works on the stored integers and the model on their real-world values,
            // so both lists must keep the same order.
            x = d(rng);
            values.push_back(boxcar_test::realWorld(x, s.input.fracLength));
        }
        boxcar_test::FixptResult expected;
        // The literal 3 is the delay given to the model as b.offset; change the two together, or
        // the reference sums other samples.
        boxcar_test::channelFixpt(s, stored, b.N, 3, false, expected);

        auto model = boxcar_test::boxcarModel(b, values);
        model->settings().minMaxOverflowLogging = 1;
        const Published p = runAndCollect(*model, frames);
        // An assertion rather than an expectation, since at() below throws when a label is
        // missing.
        ASSERT_EQ(p.byLabel.count("Accumulator"), 1u);
        ASSERT_EQ(p.byLabel.count("Output"), 1u);
        const FixptLogRecord& acc = p.byLabel.at("Accumulator");
        const FixptLogRecord& out = p.byLabel.at("Output");
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(acc.counters[c], expected.accum.counters[c]) << "accumulator counter " << c;
            EXPECT_EQ(out.counters[c], expected.output.counters[c]) << "output counter " << c;
        }
        EXPECT_EQ(acc.minimum, expected.accum.minimum);
        EXPECT_EQ(acc.maximum, expected.accum.maximum);
        EXPECT_EQ(out.minimum, expected.output.minimum);
        EXPECT_EQ(out.maximum, expected.output.maximum);
        EXPECT_GT(acc.counters[0] + acc.counters[1] + acc.counters[2], 0u);  // the case exercises the counters
    }
}

// One combination of model settings. The flag fixptInstance says whether records must be published
// under it.
struct RouteCase {
    const char* name;
    int logging;
    int simMode;
    bool fixptInstance;
};

TEST(BoxcarFixptRoutes, FloatingInputWithLoggingTakesTheFixedPointInstanceAndGivesTheSameBits) {
    // Records are expected when logging is 1 and the mode is 0 or 1. Logging 0 or 2, and modes 2
    // and 3, must publish none.
    const RouteCase cases[] = {
        {"logging on, normal", 1, 0, true},
        {"logging on, mode 1", 1, 1, true},
        {"logging off", 0, 0, false},
        {"overflow only", 2, 0, false},
        {"logging on, mode 2", 1, 2, false},
        {"logging on, mode 3", 1, 3, false},
    };
    for (const int type : {0, 1}) {
        for (const bool complex : {false, true}) {
            BoxcarSetup s;
            s.N = 3;
            s.rows = 6;
            s.channels = 2;
            s.offset = "[2 7]";
            s.dataType = type;
            s.complex = complex;
            // Tying running sums to complex input covers both output modes without another loop:
            // real cases dump, complex ones give running sums.
            s.intermediate = complex;
            const std::vector<double> re = boxcar_test::randomSamples(s, 5, 8);
            const std::vector<double> im = boxcar_test::randomSamples(s, 5, 9);
            std::vector<double> reference;
            std::vector<double> referenceIm;
            for (const RouteCase& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (type ? " single" : " double") + (complex ? " complex" : ""));
                auto model = boxcar_test::boxcarModel(s, re, im);
                model->settings().minMaxOverflowLogging = c.logging;
                model->settings().simMode = c.simMode;
                const Published p = runAndCollect(*model, 5);
                // Checked in both directions, so a route that logs when it should not fails as
                // well.
                EXPECT_EQ(p.records > 0, c.fixptInstance);
                if (c.fixptInstance) {
                    EXPECT_EQ(p.byLabel.count("Accumulator"), 1u);
                    EXPECT_EQ(p.byLabel.count("Output"), 1u);
                    EXPECT_EQ(p.byLabel.at("Accumulator").rangeFlag, 1);
                }
                const sim::SinkData& out = model->block("out").sinkData();
                // The first case, which takes the logging route, supplies the reference. Each
                // later case of the same type and complexity must match it exactly, which sets the
                // plain floating route against the logging one.
                if (reference.empty()) {
                    reference = out.re;
                    referenceIm = out.im;
                } else {
                    EXPECT_EQ(out.re, reference);
                    EXPECT_EQ(out.im, referenceIm);
                }
            }
        }
    }
}

// Fixed-point input: accumulator modes 0, 2 and 5 give a format; the others
// none, which the block refuses before typing any work vector.
TEST(BoxcarFixptAccumulator, ModesWithoutAFormatAreRefused) {
    const int input = sysobj::host::registerFixptType(true, 16, 8);
    struct Case {
        int mode;
        std::string id;
        int wordLength;  // of "cumsum"
        int fracLength;
    };
    // Mode 0 takes 24/6 from the dialog and mode 2 the input's 16/8. The zeros of the refused
    // modes are placeholders that are not compared.
    const Case cases[] = {
        {0, "", 24, 6},
        {2, "", 16, 8},
        {5, "", 18, 8},  // 16 bits + ceil(log2(N + 1)) for N = 3
        {1, "dspshared:system:fixptWdLenWrong", 0, 0},
        {-1, "dspshared:system:fixptWdLenWrong", 0, 0},
        {3, "dspshared:system:fixptWdLenWrong", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BoxcarSetup s;
        s.N = 3;
        s.rows = 6;
        s.accumMode = c.mode;
        s.accumWordLength = 24;
        s.accumFracLength = 6;
        s.outputMode = 2;
        cbtest::CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
        // The input's size and type must be settled before setWorkWidths(), because modes 2 and 5
        // derive the accumulator from them.
        ASSERT_EQ(boxcar_test::proposeRealInput(h, {6, 1}, input), "");
        EXPECT_EQ(h.setWorkWidths(), c.id);
        if (!c.id.empty()) {
            const std::vector<std::string> args = h.firstErrorArgs();
            ASSERT_FALSE(args.empty());
            EXPECT_EQ(args[0], "Parameter 3 (Accumulator mode)");
            // A refused mode leaves no typed work vector, so the format checks below do not apply.
            continue;
        }
        sysobj::host::DataTypeInfo info;
        ASSERT_TRUE(sysobj::host::findDataType(h.dwork(0).dataType, info));
        EXPECT_EQ(info.wordLength, c.wordLength);
        EXPECT_EQ(info.fracLength, c.fracLength);
        EXPECT_TRUE(info.isSigned);
        // Work vector 2 must share the accumulator's type, whichever mode chose it.
        EXPECT_EQ(h.dwork(2).dataType, h.dwork(0).dataType);
    }
}

// With N = 4 the rule adds ceil(log2(5)) = 3 bits, so a 126-bit input asks for 129. The input
// itself is accepted and the error comes from setWorkWidths().
TEST(BoxcarFixptAccumulator, ARuleBeyondTheWidestFormatIsReported) {
    BoxcarSetup s;
    s.N = 4;
    s.rows = 4;
    s.accumMode = 5;
    s.outputMode = 2;
    cbtest::CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
    ASSERT_EQ(boxcar_test::proposeRealInput(h, {4, 1}, sysobj::host::registerFixptType(true, 126, 0)), "");
    EXPECT_EQ(h.setWorkWidths(), "velshared:system:wordLengthRuleTooLong");
}

// The accumulator follows the signedness of the int16 input, so one bit would leave room for the
// sign and no value. The error names the word length parameter, not the mode.
TEST(BoxcarFixptAccumulator, ASignedAccumulatorOfOneBitIsRefused) {
    BoxcarSetup s;
    s.rows = 4;
    s.accumWordLength = 1;
    s.outputMode = 2;
    cbtest::CallbackHarness h("blkboxcarsum", boxcar_test::dialog(s));
    ASSERT_EQ(boxcar_test::proposeRealInput(h, {4, 1}, 4), "");  // int16
    EXPECT_EQ(h.setWorkWidths(), "dspshared:system:sgnFixptWdLenWrong1");
    EXPECT_EQ(h.firstErrorArgs(), std::vector<std::string>{"Parameter 4 (Accumulator word length)"});
    EXPECT_EQ(h.dwork(1).name, "integCntr");  // the work vectors are still registered
}

}  // namespace
