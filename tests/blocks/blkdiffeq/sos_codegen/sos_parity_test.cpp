// Second-order sections on the floating-point path: the generated code
// compiled and run beside the simulation, outputs and work vectors equal
// bit for bit after initialization, after every step and after a reset, in
// every structure, with no, two and three sections, one and three channels,
// frames of 1 and 4, real and complex input and coefficients, double and
// single, and every initial-condition count the generator tells apart.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codegen_run.h"
#include "sos_run.h"

namespace {

const SectionList kThree = {{0.5, 0.25, -0.75, -0.5, 0.25}, {1, -1, 0.5, 0.25, -0.125}, {0.75, 0.5, 0.25, 0.5, 0.5}};

SectionList complexSections() {
    return {{Cx(0.5, 0.25), 0.25, Cx(-0.75, 0.5), Cx(-0.5, 0.125), 0.25}, {1, Cx(-1, -0.5), 0.5, 0.25, Cx(0, 0.25)}};
}

struct Case {
    std::string name;
    int structure;
    SectionList sections;
    CxVec g;
    int inputType = 0;
    bool complexInput = false;
    int channels = 1;
    int frameLength = 4;
    std::string ic = "0", numIc = "0", denIc = "0";
};

void check(const Case& c, bool randomInput = false) {
    SCOPED_TRACE(c.name + ", structure " + std::to_string(c.structure));
    FilterDialog d = sectionDialog(c.structure, c.sections, c.g).set(10, c.ic).set(11, c.numIc).set(12, c.denIc);
    FilterRunSpec spec = simpleSpec(d, c.inputType, c.channels, c.frameLength, 4, c.complexInput);
    if (randomInput) {
        std::mt19937 gen(5u);
        std::normal_distribution<double> n(0.0, 1.0);
        for (Cx& v : spec.input.samples) v = Cx(n(gen), c.complexInput ? n(gen) : 0.0);
    }
    ParityOptions options;
    options.steps = 4;
    options.resetAfter = 2;
    expectParity(spec, options);
}

}  // namespace

TEST(SosFltptParity, EveryStructureTypeAndLayout) {
    for (int structure = 2; structure <= 5; ++structure) {
        check({"double, three sections", structure, kThree, {0.5, 2, 0.25, 1}});
        check({"single, complex input, C3 F1", structure, kThree, {0.5, 2, 0.25, 1}, 1, true, 3, 1});
        check({"double, complex sections",
               structure,
               complexSections(),
               {Cx(0.5, 0.5), 2, Cx(1, -0.25)},
               0,
               false,
               3,
               4});
        check({"single, complex both", structure, complexSections(), {Cx(0.5, 0.5), 2, Cx(1, -0.25)}, 1, true, 1, 4});
        check({"no section", structure, {}, {0.75}, 0, true, 3, 4});
    }
}

TEST(SosFltptParity, RandomFiniteDataBitForBit) {
    for (int structure = 2; structure <= 5; ++structure) {
        check({"double random", structure, kThree, {0.3, 1.7, 0.9, 1.1}, 0, true, 2, 4}, true);
        check({"single random", structure, kThree, {0.3, 1.7, 0.9, 1.1}, 1, false, 1, 4}, true);
    }
}

// Initial-condition counts 1, 2S (every channel from the same values) and
// C x 2S, for each state vector.
TEST(SosFltptParity, InitialConditionCounts) {
    const SectionList two = {kThree[0], kThree[1]};
    for (int structure : {2, 5}) {  // both state vectors, and one
        Case c{"ic", structure, two, {0.5, 2, 1}, 0, false, 3, 4};
        c.ic = c.numIc = c.denIc = "1.5";
        check(c);
        c.ic = c.numIc = "[1 -2 3 0.5]";
        c.denIc = "[0.5 1 -1 2]";
        check(c);
        c.ic = c.numIc = "[1 -2 3 0.5 2 1 0 -1 4 3 2 1]";
        c.denIc = "[0.5 1 -1 2 1 1 1 1 -3 2 0 0.25]";
        check(c);
    }
}

// The recorded code: the generator's tag on its statements, the locals of
// each structure, and the initial conditions as one assignment or loops.
TEST(SosFltptParity, RecordedCodeOfEachStructure) {
    for (int structure = 2; structure <= 5; ++structure) {
        FilterDialog d = sectionDialog(structure, kThree, {0.5, 2, 0.25, 1}).set(10, "[1 2 3 4 5 6]");
        d.set(11, "[1 2 3 4 5 6]").set(12, "0");
        const RecordedCode code = recordCode(simpleSpec(d, 0, 2, 4, 1));
        SCOPED_TRACE(code.source);
        EXPECT_NE(code.source.find("diffeqcore_sos_cg"), std::string::npos);
        EXPECT_NE(code.source.find(structure <= 3 ? "stgIn" : "stageIn"), std::string::npos);
        EXPECT_NE(code.source.find("memIdx"), std::string::npos);
        // Six values for two channels of three sections: the loops.
        EXPECT_NE(code.source.find("for ("), std::string::npos);
    }
}
