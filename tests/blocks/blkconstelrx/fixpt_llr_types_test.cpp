// Word and fraction lengths of the fixed-point approximate ratio, and the
// output type it gives during propagation: the internal rules and the
// dialog's pairs, the port variance's quotient, an output that waits for the
// port's type, and the messages of types that do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "fixpt/qam_llr_fixpt_types.h"
#include "soft_harness.h"
#include "velshared/datatypes.h"

namespace {

int sfix(int wl, int fl) { return sysobj::host::registerFixptType(true, wl, fl); }

bool operator==(const WordFrac& a, const WordFrac& b) { return a.wl == b.wl && a.fl == b.fl; }

// The QPSK default with sfix16_En12 input: Accumulator 2 is (38, 28) by the
// rules; one addition more gives Accumulator 3 (39, 28); σ² = 1 gives the
// inverse (16, 14); the output by the product rule (39 + 16, 28 + 14).
TEST(QamDemodFixptLlrTypes, RulesAndDialogPairs) {
    struct Row {
        std::vector<std::pair<int, std::string>> set;
        WordFrac acc3, nsi, out;
    };
    const std::vector<Row> rows = {
        {{}, {39, 28}, {39, 28}, {55, 42}},
        {{{24, "2"}, {25, "20"}, {26, "10"}}, {20, 10}, {20, 10}, {36, 24}},
        {{{27, "2"}, {28, "18"}, {29, "8"}}, {39, 28}, {18, 8}, {34, 22}},
        {{{30, "3"}, {31, "12"}, {32, "4"}}, {39, 28}, {39, 28}, {51, 32}},
        {{{33, "2"}, {34, "30"}, {35, "12"}}, {39, 28}, {39, 28}, {30, 12}},
        // a popup outside 1..2 (soft decisions do not range-check them) is
        // taken as the rule, never as unchecked dialog lengths
        {{{24, "7"}, {25, "0"}, {26, "0"}}, {39, 28}, {39, 28}, {55, 42}},
    };
    for (const Row& row : rows) {
        QamDemodParams p = softParams({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 3, false, 1.0);
        for (const auto& [i, v] : row.set) p.set(i, v);
        QamDemodBlock b(p);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, sfix(16, 12)), "");
        const std::string where = row.set.empty() ? "rules" : std::to_string(row.set.front().first);
        const QamApproxLlrLengths L =
            resolveApproxLlrFixptAttributes(&b.record(), {38, 28}, true, 3, 1, false, 0, 5);
        EXPECT_TRUE(L.acc3 == row.acc3) << where << " " << L.acc3.wl << "/" << L.acc3.fl;
        EXPECT_TRUE(L.nsi == row.nsi) << where;
        EXPECT_TRUE(L.output == row.out) << where << " " << L.output.wl << "/" << L.output.fl;
        // the same output type during propagation
        const int out = b.output(0).dataType;
        EXPECT_EQ(VELSimCommon::dspGetDataTypeWordLength(&b.record(), out), row.out.wl) << where;
        EXPECT_EQ(VELSimCommon::dspGetDataTypeFracLength(&b.record(), out), row.out.fl) << where;
        EXPECT_EQ(VELSimCommon::dspGetDataTypeSignedStatus(&b.record(), out), 1) << where;
    }
}

// The port variance: no output type while the port is open under the
// output's internal rule, then the default types give the port input 0's
// type and raise failReadFixptSettings; a dialog output pair needs no port
// type; a typed port gives the quotient (39, 28) / (16, 12): fraction
// length 28, integer bits 11 + 12 + 2.
TEST(QamDemodFixptLlrTypes, PortVariance) {
    const std::vector<std::complex<double>> qpsk = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    {
        QamDemodBlock b(softParams(qpsk, 3, true));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, sfix(16, 12)), "");
        EXPECT_EQ(b.output(0).dataType, -1);
        EXPECT_EQ(b.setDefaultTypes(), "dspshared:system:failReadFixptSettings");
        EXPECT_EQ(b.input(1).dataType, sfix(16, 12));
    }
    {
        QamDemodParams p = softParams(qpsk, 3, true);
        p.set(33, "2").set(34, "24").set(35, "9");
        QamDemodBlock b(p);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, sfix(16, 12)), "");
        ASSERT_EQ(b.proposeInputType(1, sfix(16, 12)), "");
        EXPECT_EQ(b.output(0).dataType, sfix(24, 9));
    }
    for (int first : {0, 1}) {
        QamDemodBlock b(softParams(qpsk, 3, true));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(first, sfix(16, 12)), "");
        ASSERT_EQ(b.proposeInputType(1 - first, sfix(16, 12)), "");
        EXPECT_EQ(b.output(0).dataType, sfix(53, 28)) << first;
        EXPECT_EQ(b.setDefaultTypes(), "");
    }
}

// Types that do not fit the ratio (a floating variance port beside a
// fixed-point input types the open ports alike; the default types then
// find the mix).
TEST(QamDemodFixptLlrTypes, TypesThatDoNotFit) {
    const std::vector<std::complex<double>> qpsk = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    struct Case {
        const char* what;
        int decision;
        bool fromPort;
        int output;  // proposed first, -1 none
        int input0, input1;
        std::string error;
        std::string values = "";  // the typed ports, beside the text
    };
    const std::vector<Case> cases = {
        {"matching output", 3, false, sfix(55, 42), sfix(16, 12), -1, ""},
        {"other lengths", 3, false, sfix(40, 20), sfix(16, 12), -1, "dspshared:system:outputAndSettingTypeMismatch"},
        {"uint8 output", 3, false, 3, -1, -1, "comm:system:outDataTypeNotFixpt"},
        {"boolean output", 3, false, 8, -1, -1, "comm:system:outDataTypeNotFixpt"},
        {"unsigned fixed point", 3, false, sysobj::host::registerFixptType(false, 16, 4), -1, -1,
         "comm:system:outDataTypeNotFixpt"},
        {"double variance", 3, true, -1, sfix(16, 12), 0, "dspshared:system:inputOutputTypesDiffer",
         "input 0 is sfix16_En12, input 1 is double"},
        // An integer sink on the ratio's output, then a double input.
        {"int16 output, double input", 3, false, 4, 0, -1, "dspshared:system:inputOutputTypesDiffer",
         "input 0 is double, output 0 is int16"},
        {"int16 output, default input", 3, false, 4, -1, -1, "dspshared:system:inputOutputTypesDiffer",
         "input 0 is double, output 0 is int16"},
        {"fixed-point output, single input", 3, false, sfix(55, 42), 1, -1, "dspshared:system:inputOutputTypesDiffer",
         "input 0 is single, output 0 is sfix55_En42"},
        {"exact ratio", 2, false, -1, sfix(16, 12), -1, "velshared:system:onlyDoubleOrSingleSupported"},
    };
    for (const Case& c : cases) {
        QamDemodBlock b(softParams(qpsk, c.decision, c.fromPort));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        std::string error;
        if (c.output != -1) error = b.proposeOutputType(0, c.output);
        if (error.empty() && c.input0 != -1) error = b.proposeInputType(0, c.input0);
        if (error.empty() && c.input1 != -1) error = b.proposeInputType(1, c.input1);
        if (error.empty()) error = b.setDefaultTypes();
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(b.firstErrorValues(), c.values) << c.what;
        if (c.error == "dspshared:system:inputOutputTypesDiffer") {
            EXPECT_EQ(b.firstErrorText(),
                      "The ports must not mix floating-point data types (double, single) with fixed-point or integer "
                      "data types.")
                << c.what;
        }
    }
}

// The ratio's own lengths from the dialog, checked when a fixed-point input
// is typed; the output's fraction length is checked where it is read, in
// output mode 2, and not in mode 1.
TEST(QamDemodFixptLlrTypes, DialogLengthsOfTheRatio) {
    const std::vector<std::complex<double>> qpsk = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    struct Row {
        std::vector<std::pair<int, std::string>> set;
        std::string error;
    };
    const std::vector<Row> rows = {
        {{{24, "2"}, {25, "1"}}, "comm:system:acc3WdLenWrong"},
        {{{24, "2"}, {26, "-2"}}, "velshared:system:paramCheckFailed"},
        {{{27, "2"}, {28, "200"}}, "comm:system:noiseScaleLenWrong"},
        {{{30, "2"}, {31, "1"}}, "comm:system:invNoiseVarLenWrong"},
        {{{30, "3"}, {32, "0.5"}}, "velshared:system:paramCheckFailed"},
        {{{33, "2"}, {34, "1"}}, "comm:system:outWdLenWrong"},
        {{{33, "2"}, {35, "0.5"}}, "velshared:system:paramCheckFailed"},
        {{{33, "1"}, {35, "0.5"}}, ""},
    };
    for (const Row& row : rows) {
        QamDemodParams p = softParams(qpsk, 3, false);
        for (const auto& [i, v] : row.set) p.set(i, v);
        QamDemodBlock b(p);
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        std::string error = b.proposeInputType(0, sfix(16, 12));
        if (error.empty()) error = b.proposeInputDims(0, {2, 1});
        if (error.empty()) error = b.setWorkWidths();
        EXPECT_EQ(error, row.error) << row.set.front().first << " " << row.set.back().first;
    }
}

}  // namespace
