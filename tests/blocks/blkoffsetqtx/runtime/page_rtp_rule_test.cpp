// The "Run-time parameters" table of docs/blocks/blkoffsetqtx.md: "modmap"
// by the page's formula in every output type, against the simulation over
// the page's models and offsets of both signs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

std::vector<rtpcheck::ExpectedRtp> oqpskModPageRule(sim::Block& blk) {
    const double angles[4] = {0.7853981633974483, 5.497787143782138, 2.356194490192345, 3.9269908169872414};
    // fmod keeps the sign of the offset: 7.5 becomes about 1.2168 and -7 about -0.7168.
    const double r = std::fmod(rtpcheck::dialogScalar(blk, 1), 6.283185307179586);
    std::vector<double> table;
    // Cosine and sine alternate, so symbol s has its pair at 2s and 2s + 1.
    for (double a : angles) table.insert(table.end(), {std::cos(r + a), std::sin(r + a)});
    // The table stays in double for every output type; the expected type is read from the block's
    // own output.
    return {{"modmap", rtpcheck::slotOfTypeId(blk, blk.output(0).dataType), table}};
}

TEST(OqpskModPageRunTimeParams, TableByThePageRule) {
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkoffsetqtx.md", "blkoffsetqtx");
    // Each row fills dialog parameters 3 to 6: type code, word length, scaling mode and fraction
    // length. With six offsets the eight rows add 48 models to those of the page.
    const std::vector<std::vector<std::string>> outputTypes = {
        {"0", "16", "1", "15"}, {"1", "16", "1", "15"}, {"2", "16", "1", "15"}, {"4", "16", "1", "15"},
        {"6", "16", "1", "15"}, {"-2", "16", "1", "15"}, {"-2", "12", "2", "9"}, {"-2", "8", "2", "2"}};
    for (const char* phi : {"0", "0.3", "-1", "7.5", "-7", "1.5707963267948966"}) {
        for (const std::vector<std::string>& t : outputTypes) {
            const std::vector<std::string> p = {"2", phi, "1", t[0], t[1], t[2], t[3]};
            models.push_back(rtpcheck::blockModel(std::string("phi ") + phi + ", output " + t[0] + " " + t[1] + " " +
                                                      t[2] + " " + t[3],
                                                  "blkoffsetqtx", p,
                                                  R"({"values": "[0 3]", "frameSize": 2, "frameBased": true})"));
        }
    }
    // The rule takes offset and output type from the block it is given, so one function serves
    // both the page's models and the added ones.
    rtpcheck::expectEveryModel(models, oqpskModPageRule);
}

}  // namespace
