// The run-time parameters as docs/blocks/blkconvdecoder.md ("Run-time
// parameters") defines them: "StateVec" a copy of parameter 4 and
// "OutputVec" of parameter 3 as uint32, column by column, and with
// puncturing (parameter 12 on) "PuncVec" a copy of parameter 13 as boolean;
// over the page's models and the trellises, decision types and puncture
// patterns of the parity tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeHarness.h"
#include "rtp_rules.h"

namespace vrt {
namespace {

void expectViterbiRunTimeParams(sim::Block& dec) {
    rtptest::expectRunTimeParam(dec, 0, "StateVec", rtptest::copyOf(rtptest::dialogValues(dec, 4), 7));
    rtptest::expectRunTimeParam(dec, 1, "OutputVec", rtptest::copyOf(rtptest::dialogValues(dec, 3), 7));
    const bool punctured = rtptest::dialogValues(dec, 12).at(0) != 0.0;
    ASSERT_EQ(dec.record()->rtps.size(), punctured ? 3u : 2u);
    if (punctured) rtptest::expectRunTimeParam(dec, 2, "PuncVec", rtptest::copyOf(rtptest::dialogValues(dec, 13), 8));
}

TEST(ViterbiRunTimeParams, PageModelsFollowThePageRules) {
    for (rtptest::PageModel& page : rtptest::pageModels(DOCS_DIR, "blkconvdecoder")) {
        SCOPED_TRACE("page model at line " + std::to_string(page.line));
        for (const std::string& name : page.blocks) expectViterbiRunTimeParams(page.loaded.model->block(name));
    }
}

TEST(ViterbiRunTimeParams, ParityTestSettingsFollowThePageRules) {
    struct Row {
        const char* name;
        bool rate23;
        int decision;
        const char* pattern;  // nullptr: puncturing off
        int width;            // coded values per frame
    };
    const Row rows[] = {
        {"rate 1/2 hard", false, 2, nullptr, 16},
        {"rate 1/2 unquantized punctured", false, 1, "[1; 1; 0; 1]", 12},
        {"rate 1/2 soft punctured", false, 3, "[1; 1; 0; 1]", 12},
        {"rate 2/3 unquantized", true, 1, nullptr, 24},
        {"rate 1/2 hard, puncture vector unused", false, 2, "[1; 0]", 16},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TrellisLiterals trellis =
            r.rate23 ? trellisFromHost("[5 4]", "[23 35 0; 0 5 13]") : trellisFromHost("3", "[7 5]");
        DecoderSetup setup(trellis, 5);
        if (r.rate23) setup.set(0, 2).set(1, 3);
        setup.set(5, r.decision);
        if (r.pattern) setup.set(13, r.pattern).set(12, r.width == 12 ? 1 : 0);
        auto model = decoderModel(setup, {InputSignal{std::vector<double>(static_cast<size_t>(r.width), 0.0), r.width, 0, {}}});
        model->initializeThrough(sim::Stage::start);
        expectViterbiRunTimeParams(model->block("dec"));
    }
}

}  // namespace
}  // namespace vrt
