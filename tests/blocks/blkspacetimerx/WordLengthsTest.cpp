// The combiner's fixed-point word and fraction lengths against the closed
// forms: full precision (products wlA + wlB and one bit more, fractions
// summed, accumulators by the platform's rule wl + ceil(log2(terms))),
// lengths fitted to the target's integer size, the dialog's "same as" and
// specified modes, and the errors.
#include <gtest/gtest.h>

#include <cmath>

#include "callbackbridge/host_services.h"
#include "combiner_harness.h"
#include "params/word_lengths.h"

namespace {

// The simulator fills the production hardware from the model settings
// (prodHWDeviceType, prodHWIntBits ...) once a model exists; these tests
// drive the block record of the per-callback harness, whose settings they set.
class WordLengths : public ::testing::Test {
protected:
    void SetUp() override { sim::Model installsTheHostHooks("hooks"); }
};

struct LengthsRun {
    CombinerFixptLengths L;
    std::string error;
    std::string text;
};

struct Target {
    bool checkHardware = false;
    int intBits = 32;
    int deviceType = 0;
};

LengthsRun lengthsFor(const CombinerParams& p, int type0, int type1, Target target = {}) {
    CombinerBlock b(p);
    EXPECT_EQ(b.ready(), "");
    b.settings().needToCheckHWImplementation = target.checkHardware;
    b.settings().prodHWIntBits = target.intBits;
    b.settings().prodHWDeviceType = target.deviceType;
    b.record().inputs[0].dataType = type0;
    b.record().inputs[1].dataType = type1;
    LengthsRun r;
    computeCombinerFixptLengths(b.block(), r.L);
    r.error = b.firstErrorId();
    r.text = b.firstErrorText();
    return r;
}

int sfix(int wl, int fl) {
    return sysobj::host::registerFixptType(true, wl, fl);
}

void expectPair(const LengthPair& got, unsigned wl, int fl, const char* name) {
    EXPECT_EQ(got.wl, wl) << name;
    EXPECT_EQ(got.fl, fl) << name;
}

}  // namespace

TEST_F(WordLengths, FullPrecisionWithoutHardwareCheck) {
    const int t = sfix(16, 15);
    for (const auto& [numTx, numRx] : {std::pair{2, 1}, {3, 3}, {4, 8}}) {
        const LengthsRun r = lengthsFor(combinerCode(numTx, 0.75, numRx), t, t);
        ASSERT_EQ(r.error, "");
        const unsigned accum = 33u + static_cast<unsigned>(std::ceil(std::log2(numTx * numRx)));
        expectPair(r.L.P, 32, 30, "P");
        expectPair(r.L.Q, 33, 30, "Q");
        expectPair(r.L.A, accum, 30, "A");
        expectPair(r.L.EP, 32, 30, "EP");
        expectPair(r.L.EQ, 33, 30, "EQ");
        expectPair(r.L.EA, accum, 30, "EA");
        expectPair(r.L.D, accum, 30, "D");
    }
}

TEST_F(WordLengths, FittedToTheTargetInteger) {
    struct Case {
        int intBits;
        int wl;
        int fl;
        unsigned pWl;
        int pFl;
        unsigned qWl;
        int qFl;
    };
    const Case cases[] = {
        {32, 16, 15, 32, 30, 32, 30},  // n equal to the integer size
        {16, 8, 6, 16, 12, 16, 12},
        {16, 16, 15, 16, 14, 16, 14},  // n beyond it: the fraction gives way
        {32, 8, 6, 16, 12, 32, 12},    // n below it: the sizes that hold n and n + 1
    };
    for (const Case& c : cases) {
        const int t = sfix(c.wl, c.fl);
        const LengthsRun r = lengthsFor(combinerCode(2, 1.0, 1), t, t, Target{true, c.intBits, 0});
        ASSERT_EQ(r.error, "");
        expectPair(r.L.P, c.pWl, c.pFl, "P");
        expectPair(r.L.Q, c.qWl, c.qFl, "Q");
        expectPair(r.L.EP, c.pWl, c.pFl, "EP");
        expectPair(r.L.EQ, c.qWl, c.qFl, "EQ");
    }
}

// Fitting gives up the product's lowest bits, fraction bits first; where it
// would give up integer bits too (products of whole values lost, an int32
// 5 x 1 giving 0) the lengths are refused, naming the mode parameter of the
// products concerned: 5 for the received value times the estimate, 11 for
// the estimate times itself (its own product specified here).
TEST_F(WordLengths, FittingThatGivesUpIntegerBitsIsRefused) {
    struct Case {
        const char* name;
        int type0, type1;
        int intBits;
        bool productSpecified;
        const char* error;
        unsigned pWl;
        int pFl;
    };
    const int int8 = 2, int16 = 4, int32 = 6;
    const char* loses = "comm:system:fullPrecProdLosesValues";
    const Case cases[] = {
        {"int32 x int32", int32, int32, 32, false, loses, 0, 0},
        {"int32 x int16", int32, int16, 32, false, loses, 0, 0},
        {"int16 x int32", int16, int32, 32, false, loses, 0, 0},
        {"int32 x int8", int32, int8, 32, false, loses, 0, 0},
        {"sfix32_En10 x sfix32_En10: 12 integer bits", sfix(32, 10), sfix(32, 10), 32, false, loses, 0, 0},
        {"int16 x int16 on a 16-bit int", int16, int16, 16, false, loses, 0, 0},
        {"int16 x int16", int16, int16, 32, false, "", 32, 0},
        {"sfix32_En31 x sfix32_En31: 32 of 62 fraction bits", sfix(32, 31), sfix(32, 31), 32, false, "", 32, 30},
        {"sfix32_En31 x int8: 8 of 31 fraction bits", sfix(32, 31), int8, 32, false, "", 32, 23},
        {"sfix32_En16 x sfix32_En16: all 32 fraction bits", sfix(32, 16), sfix(32, 16), 32, false, "", 32, 0},
        {"int16 x int32 estimate, the product specified", int16, int32, 32, true, loses, 0, 0},
        {"int32 x int32 without the fitting", int32, int32, 0, false, "", 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombinerParams p = combinerCode(2, 1.0, 1);
        if (c.productSpecified) p.set(5, "2").set(6, "40").set(7, "1");
        const LengthsRun r = lengthsFor(p, c.type0, c.type1, Target{c.intBits > 0, c.intBits > 0 ? c.intBits : 32, 0});
        EXPECT_EQ(r.error, c.error);
        if (*c.error == '\0') expectPair(r.L.P, c.pWl, c.pFl, "P");
    }
}

// The refusal's example is a product of whole values the inputs' formats
// hold, as the fitted product keeps it under the block's rounding (worked by
// hand: 5 over a step of 2 is 2.5 steps, 4 or 6; over 4, 1.25 steps; over
// 2^32, 0 or one step); none where a format holds no such value.
TEST_F(WordLengths, TheRefusalShowsAProductTheFormatsHold) {
    struct Case {
        const char* name;
        int type0, type1;
        int rounding;  // parameter 3
        bool productSpecified;
        const char* example;
    };
    const int int32 = 6;
    const Case cases[] = {
        {"sfix32_En15 x sfix32_En16: 1 integer bit, toward -inf", sfix(32, 15), sfix(32, 16), 3, false,
         "(5 times 1 gives 4)"},
        {"1 integer bit, toward +inf", sfix(32, 15), sfix(32, 16), 1, false, "(5 times 1 gives 6)"},
        {"1 integer bit, to nearest, ties to even", sfix(32, 15), sfix(32, 16), 2, false, "(5 times 1 gives 4)"},
        {"1 integer bit, to nearest, ties away from zero", sfix(32, 15), sfix(32, 16), 5, false,
         "(5 times 1 gives 6)"},
        {"sfix32_En15 x sfix32_En15: 2 integer bits, toward -inf", sfix(32, 15), sfix(32, 15), 3, false,
         "(5 times 1 gives 4)"},
        {"2 integer bits, toward +inf", sfix(32, 15), sfix(32, 15), 1, false, "(5 times 1 gives 8)"},
        {"int32 x int32, toward -inf", int32, int32, 3, false, "(5 times 1 gives 0)"},
        {"int32 x int32, toward +inf", int32, int32, 1, false, "(5 times 1 gives 4294967296)"},
        {"energy of an sfix32_En15 estimate: 2 integer bits", sfix(32, 16), sfix(32, 15), 3, true,
         "(1 times 1 gives 0)"},
        {"sfix32_En29 holds no 5", sfix(32, 29), int32, 3, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombinerParams p = combinerCode(2, 1.0, 1);
        p.set(3, std::to_string(c.rounding));
        if (c.productSpecified) p.set(5, "2").set(6, "40").set(7, "1");
        const LengthsRun r = lengthsFor(p, c.type0, c.type1, Target{true, 32, 0});
        ASSERT_EQ(r.error, "comm:system:fullPrecProdLosesValues");
        EXPECT_NE(r.text.find(c.productSpecified ? "Parameter 11" : "Parameter 5"), std::string::npos) << r.text;
        if (*c.example != '\0') {
            EXPECT_NE(r.text.find("come out wrong " + std::string(c.example) + "."), std::string::npos) << r.text;
        } else {
            EXPECT_NE(r.text.find("come out wrong. Specify"), std::string::npos) << r.text;
        }
    }
}

TEST_F(WordLengths, DialogModes) {
    const int t = sfix(16, 15);
    CombinerParams p = combinerCode(2, 1.0, 1);
    p.set(5, "2").set(6, "8").set(7, "6");
    LengthsRun r = lengthsFor(p, t, t);
    expectPair(r.L.P, 7, 6, "P");
    expectPair(r.L.Q, 8, 6, "Q");
    expectPair(r.L.EP, 32, 30, "EP");  // energy products stay at full precision

    p.set(8, "2");  // accumulator as product output
    r = lengthsFor(p, t, t);
    expectPair(r.L.A, 8, 6, "A");
    expectPair(r.L.D, 8, 6, "D");

    p.set(11, "2");  // energy product as product output
    r = lengthsFor(p, t, t);
    expectPair(r.L.EP, 7, 6, "EP");
    expectPair(r.L.EQ, 8, 6, "EQ");

    p.set(11, "3").set(12, "20").set(13, "18");
    r = lengthsFor(p, t, t);
    expectPair(r.L.EP, 19, 18, "EP");
    expectPair(r.L.EQ, 20, 18, "EQ");
    expectPair(r.L.EA, 21, 18, "EA");  // two terms: one bit more

    p.set(14, "2");  // energy accumulator as energy product
    expectPair(lengthsFor(p, t, t).L.EA, 20, 18, "EA as EQ");
    p.set(14, "3");  // ... as accumulator
    expectPair(lengthsFor(p, t, t).L.EA, 8, 6, "EA as A");
    p.set(14, "4").set(15, "40").set(16, "25");
    expectPair(lengthsFor(p, t, t).L.EA, 40, 25, "EA specified");

    p.set(8, "3").set(9, "24").set(10, "12");
    r = lengthsFor(p, t, t);
    expectPair(r.L.A, 24, 12, "A specified");
    expectPair(r.L.D, 24, 12, "D as A");
    p.set(17, "2").set(18, "18").set(19, "9");
    expectPair(lengthsFor(p, t, t).L.D, 18, 9, "D specified");
}

TEST_F(WordLengths, FloatingInputsKeepThePresets) {
    // computeCombinerFixptLengths is only asked for fixed-point inputs; the
    // division output is unknown while an input is floating or open.
    CombinerBlock b(combinerCode(2, 1.0, 1));
    ASSERT_EQ(b.ready(), "");
    b.record().inputs[0].dataType = 0;
    b.record().inputs[1].dataType = 0;
    std::int32_t wl = -5;
    std::int32_t fl = -5;
    EXPECT_FALSE(getDivisionOutputLengths(b.block(), wl, fl));
    EXPECT_EQ(wl, -5);
    b.record().inputs[0].dataType = sfix(16, 15);
    b.record().inputs[1].dataType = -1;
    EXPECT_FALSE(getDivisionOutputLengths(b.block(), wl, fl));
    EXPECT_EQ(fl, -5);
    const CombinerFixptLengths presets;
    expectPair(presets.P, 32, 16, "preset");
    expectPair(presets.D, 32, 16, "preset");
}

TEST_F(WordLengths, DivisionOutputFromTheDialogOrTheInputs) {
    struct Case {
        CombinerParams p;
        int wl;
        int fl;
    };
    const int t = sfix(16, 15);
    const Case cases[] = {
        {combinerCode(2, 1.0, 1).set(17, "2").set(18, "12").set(19, "10"), 12, 10},
        {combinerCode(2, 1.0, 1).set(8, "3").set(9, "20").set(10, "11"), 20, 11},
        {combinerCode(2, 1.0, 1).set(8, "2").set(5, "2").set(6, "14").set(7, "13"), 14, 13},
        {combinerCode(2, 1.0, 1), 34, 30},
    };
    for (const Case& c : cases) {
        CombinerBlock b(c.p);
        ASSERT_EQ(b.ready(), "");
        b.settings().needToCheckHWImplementation = false;
        b.record().inputs[0].dataType = t;
        b.record().inputs[1].dataType = t;
        std::int32_t wl = 0;
        std::int32_t fl = 0;
        EXPECT_TRUE(getDivisionOutputLengths(b.block(), wl, fl));
        EXPECT_EQ(wl, c.wl);
        EXPECT_EQ(fl, c.fl);
    }
}

TEST_F(WordLengths, Errors) {
    const int t16 = sfix(16, 15);
    LengthsRun r = lengthsFor(combinerCode(2, 1.0, 1), t16, t16, Target{true, 32, 1});
    EXPECT_EQ(r.error, "comm:system:unknownDeviceType");
    expectPair(r.L.P, 32, 30, "P keeps its preset word");
    const int t64 = sfix(64, 60);
    r = lengthsFor(combinerCode(2, 1.0, 1), t64, t64);
    EXPECT_EQ(r.error, "comm:system:cmplxProdWordLenGT128");
    // 63 + 64 bits: the product output just fits in 128 bits (the energy
    // product is specified, so the 64-bit channel estimate is not squared).
    const int t63 = sfix(63, 60);
    CombinerParams fits = combinerCode(2, 1.0, 1);
    fits.set(8, "2").set(11, "3").set(12, "40").set(13, "20").set(14, "3");
    r = lengthsFor(fits, t63, t64);
    EXPECT_EQ(r.error, "");
    expectPair(r.L.P, 127, 120, "P");
    expectPair(r.L.Q, 128, 120, "Q");
    // ... while squaring the 64-bit estimate at full precision does not.
    r = lengthsFor(combinerCode(2, 1.0, 1).set(8, "2"), t63, t64);
    EXPECT_EQ(r.error, "comm:system:cmplxProdWordLenGT128");
    // A full-precision accumulator of a 128-bit product output is the
    // platform's rule to refuse.
    r = lengthsFor(combinerCode(2, 1.0, 1), t63, t64);
    EXPECT_EQ(r.error, "velshared:system:wordLengthRuleTooLong");
}
