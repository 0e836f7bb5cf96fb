// The "Run-time parameters" table of docs/blocks/blkdifftx.md: "modmap" by
// the page's formula, against the simulation's values over the page's
// models and rotations of both signs, double and single output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

std::vector<rtpcheck::ExpectedRtp> dpskModPageRule(sim::Block& blk) {
    const int M = static_cast<int>(rtpcheck::dialogScalar(blk, 0));
    const double twoPi = 6.283185307179586;
    const double offset = std::fmod(rtpcheck::dialogScalar(blk, 3), twoPi);
    std::vector<double> table;
    for (int i = 0; i < M; ++i) table.push_back(static_cast<double>(i) * twoPi / static_cast<double>(M) + offset);
    return {{"modmap", rtpcheck::slotOfTypeId(blk, blk.output(0).dataType), table}};
}

TEST(DpskModPageRunTimeParams, TableByThePageRule) {
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkdifftx.md", "blkdifftx");
    for (const char* M : {"2", "4", "8", "5", "64"}) {
        for (const char* phi : {"0", "0.3", "-1", "7.5", "-7", "3.141592653589793"}) {
            for (const char* type : {"1", "2"}) {
                const std::string what = std::string("M ") + M + ", phi " + phi + ", output type " + type;
                models.push_back(rtpcheck::blockModel(what, "blkdifftx", {M, "2", "1", phi, type},
                                                      R"({"values": "[0 1]", "frameSize": 2, "frameBased": true})"));
            }
        }
    }
    rtpcheck::expectEveryModel(models, dpskModPageRule);
}

}  // namespace
