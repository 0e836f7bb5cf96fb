// Edge cases of the generated FIR code (direct form and transposed), run
// alone: the circular index, the initial states by the count of initial
// conditions, one coefficient, and the tags and bounds of what is emitted.
#include <gtest/gtest.h>

#include "generated_filter.h"
#include "generated_ir.h"

namespace {

FilterSetup fir(int structure, const std::string& taps, int channels, int frameLength) {
    FilterDialog d;
    d.set(1, "1").set(2, std::to_string(structure)).set(5, taps).set(10, "0");
    return with(d, {PortSetup{0, {frameLength, channels}, 0, 1}});
}

}  // namespace

TEST(FirCodegenEdgeCases, TheDirectFormIndexWalksItsRing) {
    // Two taps: a ring of one, the index stays 0.
    GeneratedFilter two(fir(0, "[1 2]", 1, 4));
    two.step({CxVec(4, Cx(1, 0))});
    EXPECT_EQ(two.dwork("CIRCBUFFIDX"), (std::vector<double>{0}));
    // Four taps: a ring of three, four places back from 0 is 2.
    GeneratedFilter four(fir(0, "[1 2 3 4]", 2, 4));
    four.step({CxVec(8, Cx(1, 0))});
    EXPECT_EQ(four.dwork("CIRCBUFFIDX"), (std::vector<double>{2}));
}

TEST(FirCodegenEdgeCases, InitialStatesByTheirCount) {
    // Three taps, two channels: two states a channel and a zero last.
    const std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"0.5", {0.5, 0.5, 0, 0.5, 0.5, 0}},
        {"[0.5 -0.25]", {0.5, -0.25, 0, 0.5, -0.25, 0}},
        {"[1 2 3 4]", {1, 2, 0, 3, 4, 0}},
    };
    for (int structure : {0, 1}) {
        for (const auto& [ic, want] : cases) {
            FilterSetup s = fir(structure, "[1 2 3]", 2, 1);
            s.dialog.set(10, ic);
            GeneratedFilter gen(s);
            EXPECT_EQ(gen.dwork("FILT_STATES"), want) << structure << " " << ic;
        }
    }
}

TEST(FirCodegenEdgeCases, OneCoefficientIsAGain) {
    for (int structure : {0, 1}) {
        GeneratedFilter gen(fir(structure, "2.5", 1, 3));
        EXPECT_EQ(gen.step({{Cx(1, 0), Cx(-2, 0), Cx(4, 0)}}), (CxVec{2.5, -5, 10})) << structure;
        const GeneratedIr ir = generateIr(fir(structure, "2.5", 1, 3));
        EXPECT_EQ(ir.error, "");
        for (long long bound : ir.loopBounds) EXPECT_EQ(bound, 0) << structure;
    }
}

TEST(FirCodegenEdgeCases, EveryStatementCarriesTheFirTag) {
    for (int structure : {0, 1}) {
        const GeneratedIr ir = generateIr(fir(structure, "[1 2 3]", 2, 4));
        EXPECT_EQ(ir.error, "");
        EXPECT_EQ(ir.untaggedStatements, 0);
        EXPECT_EQ(ir.paths, (std::set<std::string>{"toolbox/dsp/src/sfun/shared/diffeqcore_fir_cg"})) << structure;
        EXPECT_FALSE(ir.indexDividesOrRemainders);
    }
}

// An input with no channels: the generator divides by nothing and every
// channel loop has the bound 0.
TEST(FirCodegenEdgeCases, NoChannelsGenerateWithoutDividing) {
    for (const auto& [type, structure] : std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {1, 6}, {2, 0}, {2, 1}}) {
        FilterDialog d;
        d.set(1, std::to_string(type)).set(2, std::to_string(structure)).set(5, "[1 2 3]").set(6, "[1 0.5 0.25]");
        d.set(7, "[0.5 0.25]").set(10, "0");
        const GeneratedIr ir = generateIr(with(d, {PortSetup{0, {4, 0}, 0, 1}}));
        EXPECT_EQ(ir.setupError, "") << type << " " << structure;
        EXPECT_EQ(ir.error, "") << type << " " << structure;
        EXPECT_FALSE(ir.outputDivides) << type << " " << structure;
    }
}
