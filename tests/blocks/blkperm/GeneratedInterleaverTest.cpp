// The interleaver's generated code, compiled (-Wall -Wextra -Werror) and
// run beside the simulation: both modes, real and complex, several types,
// tables of several lengths (1 included) and a repeated position.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "perm_model.h"
#include "rtp_rules.h"

namespace {

struct Config {
    const char* name;
    std::vector<int> table;
    int mode;
    int dataType;
    bool complex;
};

// Tables, modes, data types and complexities of the tests.
std::vector<Config> permConfigs() {
    const int fixpt = sysobj::host::registerFixptType(false, 20, 3);
    return {
        {"[3 1 2] interleave double", {3, 1, 2}, 1, 0, false},
        {"[3 1 2] deinterleave complex single", {3, 1, 2}, 2, 1, true},
        {"one element, int8", {1}, 1, 2, false},
        {"one element deinterleave, complex int16", {1}, 2, 4, true},
        {"8 elements, uint32", {5, 8, 1, 3, 2, 7, 6, 4}, 1, 7, false},
        {"8 elements deinterleave, boolean", {5, 8, 1, 3, 2, 7, 6, 4}, 2, 8, false},
        {"repeated position deinterleave, fixed point", {2, 2, 4, 1, 4}, 2, fixpt, false},
        {"repeated position interleave, complex double", {2, 2, 4, 1, 4}, 1, 0, true},
    };
}

TEST(GeneratedInterleaver, EqualsTheSimulation) {
    for (const Config& c : permConfigs()) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.table.size());
        std::mt19937 rng(static_cast<unsigned>(n * 7 + c.mode));
        std::uniform_int_distribution<int> d(0, c.dataType == 8 ? 1 : 100);
        std::vector<double> re(static_cast<std::size_t>(4 * n));
        std::vector<double> im(c.complex ? re.size() : 0);
        for (double& x : re) x = d(rng);
        for (double& x : im) x = d(rng);
        auto model = perm_test::permModel(c.table, {c.mode}, re, c.dataType, im);
        emit::SimParity parity(*model, "p0");
        const emit::Difference diff = parity.run(4);
        EXPECT_FALSE(diff.found) << diff.describe() << "\n" << parity.source();
        if (c.dataType == 7) {  // one unit checked for every compiler: the loop is the same for all
            EXPECT_EQ(emit::portabilityErrors(parity.source()), "");
        }
    }
}


// docs/blocks/blkperm.md ("Run-time parameters"): "Elements" a copy of
// parameter 0 as int32, the 1-based positions as they stand.
void expectPermRunTimeParams(sim::Block& p) {
    rtptest::expectRunTimeParam(p, 0, "Elements", rtptest::copyOf(rtptest::dialogValues(p, 0), 6));
}

TEST(PermRunTimeParams, FollowThePageRules) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkperm")) {
        SCOPED_TRACE("page model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectPermRunTimeParams(page.loaded.model->block(name));
    }
    for (const Config& c : permConfigs()) {
        SCOPED_TRACE(c.name);
        const std::vector<double> re(c.table.size(), 1.0), im(c.complex ? c.table.size() : 0, 0.0);
        auto model = perm_test::permModel(c.table, {c.mode}, re, c.dataType, im);
        model->initializeThrough(sim::Stage::start);
        expectPermRunTimeParams(model->block("p0"));
    }
}

}  // namespace
