// The generated section code run alone (no simulation beside it), against
// references that owe nothing to the simulation: scipy.signal.sosfilt with
// the scale values folded into the numerators, exactly on dyadic fixtures
// in every structure; the meaning of the states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated_filter.h"
#include "scipy_reference.h"
#include "sos_run.h"

namespace {

constexpr int kFrame = 4;

// Integer denominators, numerators and scale values in halves and
// quarters: every value exact in single precision over a few frames.
SectionList exactSections(bool complexCoeffs) {
    const Cx j(0, complexCoeffs ? 1.0 : 0.0);
    return {{1.0 + 0.5 * j, 0.5, -1.0 + j, -1.0, 1.0 - j}, {0.5, -1.0 - 0.5 * j, 2.0, 1.0 + j, 0.0}};
}
CxVec exactScales(bool complexCoeffs) { return {Cx(0.5, complexCoeffs ? 0.5 : 0.0), Cx(2.0, 0), 0.25}; }

}  // namespace

TEST(SosGeneratedCode, EveryStructureEqualsSosfilt) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    struct Ran {
        std::string name;
        CxVec y;
    };
    std::vector<Ran> runs;
    std::vector<std::vector<double>> args;
    for (int structure = 2; structure <= 5; ++structure) {
        // Double real and single complex (the parity tests cover the rest).
        for (int type : {0, 1}) {
            {
                const bool complex = type == 1;
                const SectionList sections = exactSections(complex);
                const CxVec g = exactScales(complex);
                const FilterDialog d = sectionDialog(structure, sections, g);
                GeneratedFilter gen(with(d, {PortSetup{type, {kFrame, 1}, complex ? 1 : 0, 1}}));
                const CxVec x = randomIntegers(3 * kFrame, complex, 11u);
                CxVec y;
                for (int step = 0; step < 3; ++step) {
                    const CxVec out = gen.step({CxVec(x.begin() + step * kFrame, x.begin() + (step + 1) * kFrame)});
                    y.insert(y.end(), out.begin(), out.end());
                }
                runs.push_back({"structure " + std::to_string(structure) + " type " + std::to_string(type) +
                                    (complex ? " complex" : " real"),
                                y});
                CxVec flat;
                for (const auto& s : sections) flat.insert(flat.end(), s.begin(), s.end());
                args.push_back(interleaved(x));
                args.push_back(interleaved(flat));
                args.push_back(interleaved(g));
                args.push_back({1.0});
            }
        }
    }
    const std::vector<double> ref = testsupport::scipyReference(kSosfiltScript, {}, args);
    std::size_t r = 0;
    for (const Ran& run : runs) {
        for (std::size_t n = 0; n < run.y.size(); ++n, r += 2) {
            ASSERT_LT(r + 1, ref.size());
            EXPECT_EQ(run.y[n], Cx(ref[r], ref[r + 1])) << run.name << " n " << n;
        }
    }
    EXPECT_EQ(r, ref.size());
}

// Zero input, b0 = 1 and states [1 0]: direct form II multiplies the new
// node value (0), direct form II transposed adds the first state (1).
TEST(SosGeneratedCode, TheSameInitialConditionsMeanOtherStatesInEachForm) {
    for (int structure : {4, 5}) {
        const FilterDialog d = sectionDialog(structure, {{1, 0, 0, 0, 0}}, {1, 1}).set(10, "[1 0]");
        GeneratedFilter gen(with(d, {PortSetup{0, {1, 1}, 0, 1}}));
        EXPECT_EQ(gen.step({{Cx(0, 0)}})[0], Cx(structure == 4 ? 0.0 : 1.0, 0)) << structure;
    }
}

// Direct form I transposed with no feedback: after samples v0 and v1 the
// zero states are (b1 v1 + b2 v0, b2 v1).
TEST(SosGeneratedCode, DirectFormITransposedZeroStatesArePartialSums) {
    const FilterDialog d = sectionDialog(3, {{1, 3, 5, 0, 0}}, {1, 1});
    GeneratedFilter gen(with(d, {PortSetup{0, {2, 1}, 0, 1}}));
    gen.step({{Cx(2, 0), Cx(7, 0)}});
    EXPECT_EQ(gen.dwork("DF1_ZERO_STATES"), (std::vector<double>{3 * 7 + 5 * 2, 5 * 7}));
}
