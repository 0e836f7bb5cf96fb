// The demodulator's generated code, compiled (-Werror) and run beside the
// simulation: outputs and current sizes equal bit for bit after every step
// across M, phase cases, mappings, output forms and types, floating and
// fixed-point inputs, soft decisions and variable-size input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "callbackbridge/host_services.h"
#include "psk_parity.h"

namespace {

using psktest::Config;

// Compares the demodulator's generated code with its simulation over tables of configurations. A
// table goes to expectParity, which hands its entries one by one to psktest::parityOf and reports
// the difference found. The test of wrong soft-decision indices builds its model and SimParity
// itself, because it must change the generated block's parameters before the steps run.
constexpr double kPi = 3.141592653589793;

// The check does not stop the loop, so one failing configuration leaves the later ones to run, and
// the trace puts its name in the message.
void expectParity(const std::vector<Config>& configs) {
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        const emit::Difference d = psktest::parityOf(c);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

TEST(GeneratedPskDemod, FloatingHardDecisionsEqualTheSimulation) {
    // Entries fill Config by position: name, M, output form (1 bits, 2 integers), mapping (1
    // binary, 2 Gray, 3 user), phase and output type popup, with the input type three places after
    // the popup. The second entry is thus BPSK, integers, Gray, pi/2, popup 5 for int8, and single
    // input. A phase of pi/4 puts the QPSK decision boundaries on the axes, while 0 puts them on
    // the diagonals, so both kinds of offset are listed.
    expectParity({
        {"BPSK phase 0 bits binary boolean", 2, 1, 1, 0.0, "11"},
        {"BPSK pi/2 integers Gray int8 single", 2, 2, 2, kPi / 2, "5", 1, 1, 1},
        {"BPSK pi user uint16", 2, 2, 3, kPi, "8"},
        {"BPSK 3pi/2 bits user double single", 2, 1, 3, 3 * kPi / 2, "3", 1, 1, 1},
        {"BPSK 0.3 derotated integers int32", 2, 2, 1, 0.3, "9"},
        {"QPSK pi/4 bits Gray double", 4, 1, 2, kPi / 4, "3", 1, 1, 0, 1.0, 1, {}, false},
        {"QPSK 3pi/4 integers binary uint16 single", 4, 2, 1, 3 * kPi / 4, "8", 1, 1, 1, 1.0, 1, {}, false},
        {"QPSK 5pi/4 integers user int32", 4, 2, 3, 5 * kPi / 4, "9", 1, 1, 0, 1.0, 1, {}, false},
        {"QPSK 7pi/4 bits binary single", 4, 1, 1, 7 * kPi / 4, "4", 1, 1, 1, 1.0, 1, {}, false},
        {"QPSK 0 derotated bits Gray boolean", 4, 1, 2, 0.0, "11", 1, 1, 0, 1.0, 1, {}, false},
        {"QPSK 0.3 derotated integers user int8 single", 4, 2, 3, 0.3, "5", 1, 1, 1, 1.0, 1, {}, false},
        {"8-PSK pi/8 integers Gray int8", 8, 2, 2, kPi / 8, "5", 1, 1, 0, 1.0, 1, {}, false},
        {"8-PSK 3pi/8 bits binary double single", 8, 1, 1, 3 * kPi / 8, "3", 1, 1, 1, 1.0, 1, {}, false},
        {"8-PSK 0 bits user uint16", 8, 1, 3, 0.0, "8", 1, 1, 0, 1.0, 1, {}, false},
        {"8-PSK -1.1 integers binary int32 single", 8, 2, 1, -1.1, "9", 1, 1, 1, 1.0, 1, {}, false},
        {"M=3 phase 0 integers binary double", 3, 2, 1, 0.0, "3"},
        {"M=3 pi/2 integers user int8 single", 3, 2, 3, kPi / 2, "5", 1, 1, 1},
        {"M=16 pi bits Gray boolean", 16, 1, 2, kPi, "11"},
        {"M=16 3pi/2 integers user uint16 single", 16, 2, 3, 3 * kPi / 2, "8", 1, 1, 1},
        {"M=16 0.3 bits binary single", 16, 1, 1, 0.3, "4", 1, 1, 1},
        {"M=16 -2.2 integers user int32", 16, 2, 3, -2.2, "9"},
    });
}

// The general-M decision of a NaN sample converts NaN to 0, as the
// simulation does, so the user-table lookup reads mapping[0].
TEST(GeneratedPskDemod, NonFiniteSamplesWithAUserTableStayInsideIt) {
    expectParity({
        {"M=16 user NaN and Inf double", 16, 2, 3, 0.0, "9"},
        {"M=16 user NaN and Inf single derotated", 16, 2, 3, 0.7, "9", 1, 1, 1},
    });
}

TEST(GeneratedPskDemod, FixedPointHardDecisionsEqualTheSimulation) {
    // Signed, 16 bits with 14 fraction bits: the range is -2 to just below 2, so the scale of 1.5
    // used with it fits. The id comes from the registration, unlike the fixed ids of the built-in
    // integers below.
    const int sfix16En14 = sysobj::host::registerFixptType(true, 16, 14);
    const int int8 = 2;
    const int int16 = 4;
    const int int32 = 6;
    // The number after the input type scales the samples to its range: 100 for int8, whose largest
    // value is 127, and 20000 for int16, which ends at 32767. For int32, 1932735283.2 is 0.9 *
    // 2^31, and 2147483648 is 2^31 itself, one more than the largest int32. A 2 after the scale
    // selects the second sine/cosine mode.
    expectParity({
        {"BPSK 0 sfix16_En14 uint8", 2, 2, 1, 0.0, "6", 1, 1, sfix16En14, 1.5},
        {"BPSK pi/2 int8 user int16", 2, 2, 3, kPi / 2, "7", 1, 1, int8, 100.0},
        {"BPSK pi int16 int32", 2, 2, 1, kPi, "9", 1, 1, int16, 20000.0},
        {"BPSK 3pi/2 sfix16_En14 uint32", 2, 1, 2, 3 * kPi / 2, "10", 1, 1, sfix16En14, 1.5},
        {"BPSK 0.3 derotated int16 int8 wl12", 2, 2, 1, 0.3, "5", 1, 1, int16, 20000.0, 2},
        {"QPSK pi/4 int8 bits Gray uint8", 4, 1, 2, kPi / 4, "6", 1, 1, int8, 100.0},
        {"QPSK 3pi/4 sfix16_En14 integers user int32", 4, 2, 3, 3 * kPi / 4, "9", 1, 1, sfix16En14, 1.5},
        {"QPSK 5pi/4 int16 integers binary uint16", 4, 2, 1, 5 * kPi / 4, "8", 1, 1, int16, 20000.0},
        {"QPSK 7pi/4 int8 bits binary boolean", 4, 1, 1, 7 * kPi / 4, "11", 1, 1, int8, 100.0},
        {"QPSK 0 derotated sfix16_En14 bits Gray int8", 4, 1, 2, 0.0, "5", 1, 1, sfix16En14, 1.5},
        {"QPSK 0.3 derotated int16 integers user uint32 wl12", 4, 2, 3, 0.3, "10", 1, 1, int16, 20000.0, 2},
        {"8-PSK pi/8 sfix16_En14 integers Gray uint8", 8, 2, 2, kPi / 8, "6", 1, 1, sfix16En14, 1.5},
        {"8-PSK 3pi/8 int8 bits binary int16", 8, 1, 1, 3 * kPi / 8, "7", 1, 1, int8, 100.0},
        {"8-PSK 0 int16 bits user uint16 wl12", 8, 1, 3, 0.0, "8", 1, 1, int16, 20000.0, 2},
        {"8-PSK 0.3 sfix16_En14 integers binary int32 wl12", 8, 2, 1, 0.3, "9", 1, 1, sfix16En14, 1.5, 2},
        {"8-PSK -1.1 int8 integers user int8", 8, 2, 3, -1.1, "5", 1, 1, int8, 100.0},
        // Derotated sums beyond int32 saturate (named as the sweep's case of
        // seed 2014, whose samples overflow one), and so does a negated
        // int32 minimum.
        {"8-PSK bits popup 9 mapping 2 phase 4.712389, input type 6, scale 1932735283.200000, sine/cosine mode 2", 8, 1,
         2, 3 * kPi / 2, "9", 1, 1, int32, 1932735283.2, 2},
        {"BPSK pi int32 full scale integers binary uint8", 2, 2, 1, kPi, "6", 1, 1, int32, 2147483648.0},
    });
}

TEST(GeneratedPskDemod, SoftDecisionsEqualTheSimulation) {
    // After the popup comes the decision, 2 for exact and 3 for approximate, then 1 for the dialog
    // or 2 for the port. The output form is 1 throughout, because integer output gets the hard
    // decision loop even when a soft decision is set.
    expectParity({
        {"8-PSK exact dialog double Gray", 8, 1, 2, kPi / 8, "1", 2, 1, 0, 1.0, 1, {}, false},
        {"8-PSK exact port single binary", 8, 1, 1, 0.3, "1", 2, 2, 1, 1.0, 1, {}, false},
        {"QPSK approximate dialog single user", 4, 1, 3, kPi / 4, "1", 3, 1, 1, 1.0, 1, {}, false},
        {"16-PSK approximate port double Gray", 16, 1, 2, 0.2, "1", 3, 2, 0, 1.0, 1, {}, false},
        {"BPSK exact dialog double user", 2, 1, 3, 0.0, "1", 2, 1, 0, 1.0, 1, {}, false},
        {"8-PSK approximate dialog double binary", 8, 1, 1, -1.1, "1", 3, 1, 0, 1.0, 1, {}, false},
    });
}

// "s0"/"s1" (exact) and "minIdx0"/"minIdx1" (approximate), run-time
// parameters 1 and 2, written with point indices outside 0 ... M - 1: the
// outlined ratio functions measure point 0 instead, so nothing is read past
// "constellation" (the sanitizers of the test build watch it) and no error
// is counted.
TEST(GeneratedPskDemod, SoftDecisionIndicesOutsideTheConstellationStayWithinIt) {
    for (const int decision : {2, 3}) {
        // For M = 8 the valid indices are 0 to 7, so these are the nearest wrong value on either
        // side and one far outside.
        for (const std::int32_t wrong : {-1, 8, 1 << 30}) {
            SCOPED_TRACE(::testing::Message() << "decision " << decision << ", index " << wrong);
            const Config c{"8-PSK dialog double binary", 8, 1, 1, 0.3, "1", decision, 1, 0, 1.0, 1, {}, false};
            auto model = psktest::pskModel(c);
            emit::SimParity parity(*model, "rx");
            // The tables are changed in the generated block's storage, so they no longer match
            // those the simulation uses.
            emit::BlockStorage& gen = parity.generatedStorage();
            for (const std::size_t slot : {std::size_t{1}, std::size_t{2}}) {
                auto* table = static_cast<std::int32_t*>(gen.params.at(slot).data);
                // The entries are 4 bytes wide: a table of 48 bytes has its last entry at index
                // 11. An empty table would make the subtraction wrap around.
                const std::size_t last = gen.params.at(slot).bytes / 4 - 1;
                // Both ends of the table are changed, so the first and the last lookup meet a
                // wrong index.
                table[0] = wrong;
                table[last] = wrong;
            }
            // This comparison must find nothing even with the tables changed; otherwise the test
            // ends before a step is run.
            ASSERT_FALSE(parity.checkInitialization().found);
            // The difference returned is dropped on purpose. What counts is that both steps
            // complete, which the step count below confirms, and that the generated code reports
            // no error.
            parity.run(2);  // the ratios of a wrong table may differ
            EXPECT_EQ(parity.compiled().status().errorCount, 0);
            EXPECT_EQ(model->stepCount(), 2);
        }
    }
}

TEST(GeneratedPskDemod, VariableSizeInputEqualsTheSimulation) {
    // The braced lists are the input frame sizes: {6, 0, 2, 5} shrinks from six samples to an
    // empty frame and grows again. Each list contains a 0 and a 6, so both an empty frame and the
    // longest one listed are covered for hard, approximate and fixed-point decisions.
    expectParity({
        {"8-PSK bits variable", 8, 1, 2, kPi / 8, "3", 1, 1, 0, 1.0, 1, {6, 0, 2, 5}, false},
        {"M=16 integers variable single", 16, 2, 1, 0.3, "9", 1, 1, 1, 1.0, 1, {3, 6, 0, 1}},
        {"QPSK approximate variable", 4, 1, 2, kPi / 4, "1", 3, 1, 0, 1.0, 1, {2, 6, 0}, false},
        {"BPSK fixed variable", 2, 2, 1, 0.3, "6", 1, 1, sysobj::host::registerFixptType(true, 16, 14), 1.5, 1,
         {6, 1, 0, 4}},
    });
}

}  // namespace
