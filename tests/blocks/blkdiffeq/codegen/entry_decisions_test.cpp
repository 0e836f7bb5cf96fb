// The code-generation entry's decisions, read from what the generator
// recorded: which generator ran, its locals, its divisions and loops, the
// arithmetic modes, and what builds no generator at all.
#include <gtest/gtest.h>

#include "callbackbridge/host_services.h"
#include "generated_ir.h"

namespace {

constexpr const char* kGainTag = "toolbox/dsp/include/diffeqcore_scalargain_cg";
constexpr const char* kIirTag = "toolbox/dsp/src/sfun/shared/diffeqcore_iir_cg";

int fixedInput() { return sysobj::host::registerFixptType(true, 16, 8); }

// An IIR filter on a frame-based input of 4 samples by `channels`.
FilterSetup iir(const std::string& num, const std::string& den, int inputType, int structure = 5,
                int channels = 1) {
    FilterDialog d;
    d.set(1, "0").set(2, std::to_string(structure)).set(5, num).set(6, den).set(4, "1");
    return with(d, {PortSetup{inputType, {4, channels}, 0, 1}});
}

TEST(EntryDecisions, ScalarGainForOneCoefficientEach) {
    const GeneratedIr gain = generateIr(iir("0.5", "1", 0));
    ASSERT_EQ(gain.setupError, "");
    EXPECT_EQ(gain.error, "");
    EXPECT_EQ(gain.functions, 1u);  // output only
    EXPECT_EQ(gain.paths, std::set<std::string>{kGainTag});
    // On the fixed-point path the filter objects run the structure, and so
    // does the code.
    for (int structure : {3, 4, 5}) {
        const GeneratedIr fixed = generateIr(iir("0.5", "1", fixedInput(), structure));
        ASSERT_EQ(fixed.setupError, "");
        EXPECT_EQ(fixed.error, "");
        EXPECT_EQ(fixed.functions, 2u) << structure;
        EXPECT_EQ(fixed.paths, std::set<std::string>{kIirTag}) << structure;
    }

    const GeneratedIr iirGen = generateIr(iir("0.5", "[1 -0.5]", fixedInput()));
    EXPECT_EQ(iirGen.functions, 2u);  // initialize and output
    EXPECT_EQ(iirGen.paths, std::set<std::string>{kIirTag});
    // Orders 0 and 1: the shared tap loop has no trip, the denominator-only loop one.
    EXPECT_EQ(iirGen.loopBounds, (std::vector<long long>{0, 1}));
}

TEST(EntryDecisions, PerSampleSetsOfOneCoefficientGiveTheScalarGain) {
    FilterDialog d;
    d.set(0, "2").set(3, "1").set(1, "0").set(2, "5").set(4, "1");
    for (const int type : {0, fixedInput()}) {
        const GeneratedIr g = generateIr(with(d, {PortSetup{type, {4, 1}, 0, 1}, PortSetup{type, {4, 1}, 0, 0},
                                                  PortSetup{type, {4, 1}, 0, 0}}));
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.paths, std::set<std::string>{type == 0 ? kGainTag : kIirTag});
        EXPECT_TRUE(g.outputLocals.count("k") && g.outputLocals.count("i"));
    }
}

TEST(EntryDecisions, A0NormalizationOnTheFloatingPointPathOnly) {
    struct Case {
        const char* den;
        bool normalizes;
    };
    const Case cases[] = {{"[2 -0.5]", true}, {"[1i -0.5]", true}, {"[-1+0i -0.5i]", true},
                          {"[1 -0.5]", false}, {"[1+0i 0.5i]", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.den);
        const GeneratedIr g = generateIr(iir("[1 0.5]", c.den, 0));
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.outputDivides, c.normalizes);
    }
    // The scalar gain: "gain" is num/den, or num itself when a0 is one.
    const GeneratedIr gain = generateIr(iir("0.5", "2", 0));
    EXPECT_TRUE(gain.outputLocals.count("gain"));
    EXPECT_TRUE(gain.outputDivides);
    EXPECT_FALSE(generateIr(iir("0.5", "1", 0)).outputDivides);
    // The fixed-point path: no division and no gain, whatever the dialog's
    // a0 says by the time code is generated.
    for (const char* num : {"0.5", "[1 0.5]"}) {
        const GeneratedIr fixed = generateIr(iir(num, "1", fixedInput()), {{6, "2"}});
        ASSERT_EQ(fixed.setupError, "");
        EXPECT_EQ(fixed.error, "");
        EXPECT_FALSE(fixed.outputDivides) << num;
        EXPECT_FALSE(fixed.outputLocals.count("gain")) << num;
    }
}

TEST(EntryDecisions, RoundingAndOverflowFromThePopups) {
    const int byPopup[] = {2, 6, 3, 1, 5, 4, 0};
    for (int popup = 1; popup <= 7; ++popup) {
        for (int overflowPopup : {1, 2}) {
            FilterSetup s = iir("[1 0.5]", "[1 -0.5]", fixedInput());
            s.dialog.set(49, std::to_string(popup)).set(50, std::to_string(overflowPopup));
            const GeneratedIr g = generateIr(s);
            ASSERT_EQ(g.setupError, "");
            // Conversions the typing rules add to widen a value exactly carry
            // the default floor / wrap codes; every quantising one the dialog's.
            EXPECT_TRUE(g.roundings.count(byPopup[popup - 1])) << popup;
            for (int r : g.roundings) EXPECT_TRUE(r == 3 || r == byPopup[popup - 1]) << popup;
            EXPECT_TRUE(g.overflows.count(overflowPopup - 1)) << overflowPopup;
            for (int o : g.overflows) EXPECT_TRUE(o == 0 || o == overflowPopup - 1) << overflowPopup;
        }
    }
}

TEST(EntryDecisions, MultiplicandOnlyForDirectFormITransposed) {
    // A multiplicand mode outside 1..3 matters only where the multiplicand
    // is made: structure 3 reports it and builds no generator.
    for (int structure : {2, 4, 5}) {
        const GeneratedIr g = generateIr(iir("[1 0.5]", "[1 -0.5]", fixedInput(), structure), {{28, "0"}});
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.error, "") << structure;
        EXPECT_EQ(g.functions, 2u) << structure;
    }
    const GeneratedIr g = generateIr(iir("[1 0.5]", "[1 -0.5]", fixedInput(), 3), {{28, "0"}});
    ASSERT_EQ(g.setupError, "");
    EXPECT_EQ(g.error, "dsp:system:invalidModeMultcanFixpt");
    EXPECT_EQ(g.functions, 0u);
}

TEST(EntryDecisions, OtherFilterTypesGenerateNothing) {
    for (const char* type : {"4", "-1"}) {
        const GeneratedIr g = generateIr(iir("[1 0.5]", "[1 -0.5]", 0), {{1, type}});
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.functions, 0u) << type;
        EXPECT_EQ(g.error, "dsp:system:invalidFilterType") << type;
    }
}

TEST(EntryDecisions, PendingErrorAfterReadingTheDenominatorBuildsNothing) {
    const GeneratedIr g = generateIr(iir("[1 0.5]", "[1 -0.5]", 0), {{6, "'abc'"}});
    ASSERT_EQ(g.setupError, "");
    EXPECT_EQ(g.error, "velshared:system:paramCheckFailed");
    EXPECT_EQ(g.functions, 0u);
}

TEST(EntryDecisions, EveryStatementTaggedAndNoDivisionInIndices) {
    const FilterSetup setups[] = {
        iir("[1 0.5 0.25]", "[2 -0.5]", 0, 5, 3),
        iir("0.5", "2i", 0, 5, 3),
        iir("[1 0.5 0.25]", "[1 -0.5 0.25 0.125]", fixedInput(), 5, 3),
    };
    for (const FilterSetup& s : setups) {
        const GeneratedIr g = generateIr(s);
        ASSERT_EQ(g.setupError, "");
        EXPECT_EQ(g.untaggedStatements, 0);
        EXPECT_EQ(g.paths.size(), 1u);
        EXPECT_FALSE(g.indexDividesOrRemainders);
    }
}

}  // namespace
