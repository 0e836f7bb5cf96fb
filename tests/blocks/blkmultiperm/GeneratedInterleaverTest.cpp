// The general multiplexed interleaver's generated code, compiled
// (-Wall -Wextra -Werror) and run beside the simulation: outputs and work
// vectors after every step, with a reset in mid-run.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "multiperm_model.h"
#include "rtp_rules.h"

namespace {

struct Config {
    const char* name;
    std::string delays;
    std::string initial;
    int dataType;
    bool complex;
    int frameSize;
};

// Delays, initial values, data types and frame sizes of the tests.
std::vector<Config> interleaverConfigs() {
    const int fixpt = sysobj::host::registerFixptType(false, 12, 2);
    return {
        {"worked example, one initial value", "[0 1 2]", "0", 0, false, 3},
        {"per-branch initial values, frame of 4", "[0 1 2]", "[10 20 30]", 0, false, 4},
        {"one branch", "[3]", "7", 1, false, 2},
        {"one branch without delay", "[0]", "7", 6, false, 5},
        {"complex single, frame of 5", "[2 0 1 3]", "[1+1i 2 3 4-2i]", 1, true, 5},
        {"complex int16", "[1 2]", "3-1i", 4, true, 3},
        {"boolean", "[1 0 2]", "1", 8, false, 7},
        {"fixed point", "[4 1 0 2 1]", "[1 2 3 4 5]", fixpt, false, 6},
    };
}

std::unique_ptr<sim::Model> interleaverModel(const Config& c, int steps) {
    std::vector<double> re(static_cast<std::size_t>(steps * c.frameSize));
    std::iota(re.begin(), re.end(), 1.0);
    if (c.dataType == 8)
        for (std::size_t k = 0; k < re.size(); ++k) re[k] = static_cast<double>((k * 7 / 3) % 2);
    std::vector<double> im;
    if (c.complex) {
        im.resize(re.size());
        std::iota(im.begin(), im.end(), -10.0);
    }
    return multiperm_test::chainModel({re, im, c.dataType, c.frameSize}, {c.delays}, c.initial);
}

TEST(GeneratedMultiplexedInterleaver, EqualsTheSimulation) {
    for (const Config& c : interleaverConfigs()) {
        SCOPED_TRACE(c.name);
        const int steps = 8;
        auto model = interleaverModel(c, steps);
        emit::SimParity parity(*model, "g0");
        const emit::Difference init = parity.checkInitialization();
        ASSERT_FALSE(init.found) << init.describe();
        const emit::Difference first = parity.run(steps / 2);
        ASSERT_FALSE(first.found) << first.describe() << "\n" << parity.source();
        const emit::Difference reset = parity.reset();
        ASSERT_FALSE(reset.found) << reset.describe();
        const emit::Difference second = parity.run(steps / 2);
        ASSERT_FALSE(second.found) << second.describe();
        const std::string& source = parity.source();
        EXPECT_NE(source.find("sblkmultiperm"), std::string::npos);
        if (c.dataType == 4) {  // strict C99 with gcc and clang, and for a 32-bit target
            EXPECT_EQ(emit::portabilityErrors(source), "");
        }
        const bool nested = c.initial.find(' ') != std::string::npos;
        // One value: one loop over the lines; one per branch: nested loops with "j".
        const std::size_t begin = source.find("void g0_initialize(");
        const std::string initFcn = source.substr(begin, source.find("void g0_output(") - begin);
        EXPECT_EQ(initFcn.find("int32_t j") != std::string::npos, nested) << initFcn;
    }
}


// docs/blocks/blkmultiperm.md ("Run-time parameters"): "IC_RTP" a copy of
// parameter 1 in the output's type (re, im pairs, imaginary part 0 for a
// real value, when the output is complex), "Delay" a copy of parameter 0 as
// int32.
void expectInterleaverRunTimeParams(sim::Block& g) {
    const int type = g.output(0).dataType;
    std::vector<double> initial = rtptest::dialogValues(g, 1);
    if (g.output(0).complexity == 1 && !rtptest::dialogIsComplex(g, 1)) {
        std::vector<double> pairs;
        for (double v : initial) pairs.insert(pairs.end(), {v, 0.0});
        initial = pairs;
    }
    rtptest::expectRunTimeParam(g, 0, "IC_RTP", rtptest::copyOf(initial, type));
    rtptest::expectRunTimeParam(g, 1, "Delay", rtptest::copyOf(rtptest::dialogValues(g, 0), 6));
}

TEST(InterleaverRunTimeParams, FollowThePageRules) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkmultiperm")) {
        SCOPED_TRACE("page model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectInterleaverRunTimeParams(page.loaded.model->block(name));
    }
    std::vector<Config> configs = interleaverConfigs();
    configs.push_back({"complex double, real initial values, halves", "[1 2]", "[2.5 -7.5]", 0, true, 2});
    configs.push_back({"int8, initial values rounded and saturated", "[1 2 1]", "[2.5 -300 -2.5]", 2, false, 3});
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        auto model = interleaverModel(c, 1);
        model->initializeThrough(sim::Stage::start);
        expectInterleaverRunTimeParams(model->block("g0"));
    }
}

}  // namespace
