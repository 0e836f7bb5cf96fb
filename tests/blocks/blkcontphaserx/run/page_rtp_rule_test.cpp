// The "Run-time parameters" table of docs/blocks/blkcontphaserx.md: four
// copies of dialog parameters in the input's type, against the simulation
// over the page's model and the configurations of the other tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

// Expected entries for one block, passed as a callback to expectEveryModel. The type is looked up
// per block, so the same rule serves double and single input.
std::vector<rtpcheck::ExpectedRtp> cpmDemodPageRule(sim::Block& blk) {
    const rtpcheck::SlotType type = rtpcheck::floatingSlotOf(blk, 0);
    return {{"SYM_PREHIST", type, rtpcheck::dialogValues(blk, 12)},
            {"FILTER_ARG", type, rtpcheck::dialogValues(blk, 11)},
            {"PHASE_OFFSET", type, rtpcheck::dialogValues(blk, 8)},
            {"MOD_IDX", type, rtpcheck::dialogValues(blk, 15)}};
}

TEST(CpmDemodPageRunTimeParams, CopiesByThePageRule) {
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkcontphaserx.md", "blkcontphaserx");
    // Position in this list is the dialog index used by the rule above: entry 7 is L, 8 the phase
    // offset, 11 the filter, 12 the prehistory and 15 the indices.
    const std::vector<std::string> defaults = {"4", "2", "1", "1", "0.3", "1", "0.2", "1", "0", "4", "1",
                                               "[0.25 0.5 0.75 1; 0 0 0 0]", "1", "0", "5", "0.5", "4", "5"};
    // Each entry patches the defaults, and the empty one runs them unchanged. Two of them raise L
    // to 3, once with a prehistory of two values and once with a single one.
    const std::vector<std::vector<std::pair<int, std::string>>> configs = {
        {},
        {{8, "0.7"}},
        {{15, "[0.5 0.75]"}, {16, "8"}},
        {{7, "3"}, {11, "[1 1 1 1; 1 1 1 1; 0.1 0.2 0.3 0.4]"}, {12, "[1 -3]"}},
        {{7, "3"}, {11, "[1 1 1 1; 1 1 1 1; 0 0 0 0]"}, {12, "-1"}},
    };
    for (const auto& changes : configs) {
        // A fresh copy each time keeps one configuration's changes out of the next.
        std::vector<std::string> p = defaults;
        for (const auto& [index, literal] : changes) p[static_cast<std::size_t>(index)] = literal;
        for (const char* type : {"double", "single"}) {
            // The label carries the entries the rule reads, plus L, to tell the models apart. The
            // frame of 8 samples is two symbols at the 4 samples per symbol of entry 9, which no
            // configuration changes.
            models.push_back(rtpcheck::blockModel(
                std::string(type) + " input, " + p[7] + " " + p[8] + " " + p[11] + " " + p[12] + " " + p[15],
                "blkcontphaserx", p,
                std::string(R"({"values": "[1 1i -1 -1i 1 1i -1 -1i]", "complex": true, "frameSize": 8, )") +
                    R"("frameBased": true, "dataType": ")" + type + "\"}"));
        }
    }
    rtpcheck::expectEveryModel(models, cpmDemodPageRule);
}

}  // namespace
