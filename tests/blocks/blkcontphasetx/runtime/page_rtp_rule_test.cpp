// The "Run-time parameters" table of docs/blocks/blkcontphasetx.md: four
// copies of dialog parameters in the output's precision, against the
// simulation over the page's model and the configurations of the other tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

// Builds the expected parameters from the block's own dialog values at 12, 9, 13 and 3. The type
// is read from output port 0, so the expectation follows the output type that parameter 15
// selects.
std::vector<rtpcheck::ExpectedRtp> cpmModPageRule(sim::Block& blk) {
    const rtpcheck::SlotType type = rtpcheck::slotOfTypeId(blk, blk.output(0).dataType);
    return {{"FILTER_ARG", type, rtpcheck::dialogValues(blk, 12)},
            {"PHASE_OFFSET", type, rtpcheck::dialogValues(blk, 9)},
            {"INITIAL_FILTER_DATA", type, rtpcheck::dialogValues(blk, 13)},
            {"MOD_IDX", type, rtpcheck::dialogValues(blk, 3)}};
}

TEST(CpmModPageRunTimeParams, CopiesByThePageRule) {
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkcontphasetx.md", "blkcontphasetx");
    // Indexed by parameter number; the changes below overwrite single entries of a fresh copy.
    const std::vector<std::string> defaults = {"4", "2", "1", "0.5", "1", "0.3", "1", "0.2",
                                               "1", "0", "4", "1", "[0.25 0.5 0.75 1; 0 0 0 0]", "1", "0", "1"};
    // Entries that depend on each other change together: a pulse length of 3 at index 8 comes with
    // three coefficient rows at 12, and with a prehistory at 13 of two symbols or one. The empty
    // row keeps the defaults.
    const std::vector<std::vector<std::pair<int, std::string>>> configs = {
        {},
        {{9, "0.7"}},
        {{3, "[0.5 0.75]"}},
        {{1, "1"}, {3, "1"}},
        {{8, "3"}, {12, "[1 1 1 1; 1 1 1 1; 0.1 0.2 0.3 0.4]"}, {13, "[1 -3]"}},
        {{8, "3"}, {12, "[1 1 1 1; 1 1 1 1; 0 0 0 0]"}, {13, "-1"}},
    };
    for (const auto& changes : configs) {
        std::vector<std::string> p = defaults;
        for (const auto& [index, literal] : changes) p[static_cast<std::size_t>(index)] = literal;
        // Each configuration runs with both output types, so six rows add twelve models to those
        // taken from the page.
        for (const char* type : {"1", "2"}) {
            p[15] = type;
            models.push_back(rtpcheck::blockModel(
                std::string("output type ") + type + ", " + p[3] + " " + p[8] + " " + p[9] + " " + p[12] + " " + p[13],
                "blkcontphasetx", p, R"({"values": "[1 -1 3 -3]", "frameSize": 4, "frameBased": true})"));
        }
    }
    rtpcheck::expectEveryModel(models, cpmModPageRule);
}

}  // namespace
