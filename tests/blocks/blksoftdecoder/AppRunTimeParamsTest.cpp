// The page's "Run-time parameters" table, by its own rules, against the
// simulation: the page's model and the codes, algorithms and types the
// other tests use.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppModel.h"
#include "page_rtps.h"

namespace {

using apptest::AppSetup;

// The page's rules; `single` for single ports.
void expectAppRtps(sim::Block& b, bool single) {
    // The algorithm comes from the block's own parameter 6, so the same rules serve any page model
    // or setup without being told which branch applies.
    const int algorithm = static_cast<int>(rtptest::scalarParam(b, 6));
    // Both trellis tables are there for every algorithm. Algorithm 1 adds four constants (2 + 4 =
    // 6), algorithm 2 adds the max* table (2 + 1 = 3) and algorithm 3 adds nothing.
    rtptest::expectRunTimeParamCount(b, algorithm == 1 ? 6 : algorithm == 2 ? 3 : 2);
    rtptest::expectRunTimeParam(b, 0, "OutputVec", rtptest::converted(rtptest::realValues(b, 3), rtptest::asUint32));
    rtptest::expectRunTimeParam(b, 1, "StateVec", rtptest::converted(rtptest::realValues(b, 4), rtptest::asUint32));
    const auto portType = [&](double v) { return single ? rtptest::asSingle(v) : v; };
    if (algorithm == 2) {
        // The whole of parameter 7 is expected, not just the length given beside it: the test
        // below sets length 4 with six entries and still wants all six.
        std::vector<double> table;
        for (double v : rtptest::realValues(b, 7)) table.push_back(portType(v));
        rtptest::expectRunTimeParam(b, 2, "MaxStarTableVec", table);
    }
    if (algorithm == 1) {
        // Each limit keeps its exponential inside the port type: exp(85) is about 8.2e36 and fits
        // a float, exp(600) about 3.8e260 and fits a double. The floors give subnormal but nonzero
        // values, about 3.7e-44 and 4.2e-322.
        const double intMax = single ? 85.0 : 600.0;
        const double floorValue = single ? -100.0 : -740.0;
        rtptest::expectRunTimeParam(b, 2, "trueAPPIntMaxRTP", {intMax});
        rtptest::expectRunTimeParam(b, 3, "trueAPPFloorRTP", {floorValue});
        // The exponential is taken in double and rounded afterwards. Calling the float overload
        // could differ in the last bit.
        rtptest::expectRunTimeParam(b, 4, "trueAPPIntMaxExpRTP", {portType(std::exp(intMax))});
        rtptest::expectRunTimeParam(b, 5, "trueAPPFloorExpRTP", {portType(std::exp(floorValue))});
    }
}

TEST(AppRunTimeParams, PageModel) {
    rtptest::checkPageModels("blksoftdecoder", [](sim::Block& b) { expectAppRtps(b, false); });
}

TEST(AppRunTimeParams, CodesAlgorithmsAndTypes) {
    const apptest::Code codes[] = {apptest::code75(), apptest::code1513(), apptest::code23(), apptest::code13()};
    for (const apptest::Code& code : codes) {
        for (int algorithm : {1, 2, 3}) {
            for (int type : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << "k " << code.k << " n " << code.n << " S " << code.numStates
                                                  << ", algorithm " << algorithm << ", type " << type);
                AppSetup s;
                s.code = code;
                s.algorithm = algorithm;
                s.dataType = type;
                s.maxStarTable = "[0.7 0.3 0.1 1e-9 7 5]";
                s.maxStarTableLength = "4";
                s.maxStarScale = "2";
                // Constant ratios are enough here, because the model is initialized but never
                // stepped and only the parameters are read.
                const auto lu = std::vector<double>(static_cast<std::size_t>(s.symbols * code.k), 0.5);
                const auto lc = std::vector<double>(static_cast<std::size_t>(s.symbols * code.n), -0.5);
                auto model = apptest::appModel(s, lu, lc);
                model->initialize();
                sim::Block& b = model->block("dec");
                expectAppRtps(b, type == 1);
                // Entry (s, u) of the tables at u * S + s.
                std::vector<double> outputs, nextStates;
                // The tables are widened to double for the comparison, which is exact for 32-bit
                // values. Comparing with the code itself also checks the block's parameters 3 and
                // 4, which expectAppRtps takes as given.
                for (std::uint32_t v : code.outputs) outputs.push_back(v);
                for (std::uint32_t v : code.nextStates) nextStates.push_back(v);
                EXPECT_EQ(b.runTimeParamValues(0), outputs);
                EXPECT_EQ(b.runTimeParamValues(1), nextStates);
            }
        }
    }
}

}  // namespace
