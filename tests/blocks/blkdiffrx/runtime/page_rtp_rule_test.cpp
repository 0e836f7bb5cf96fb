// The "Run-time parameters" table of docs/blocks/blkdiffrx.md: "modDemap"
// and "inPh" by the page's formulas, against the simulation's values over
// the page's model and rotations of both signs, double and single input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

// Recomputes both parameters from the dialog values alone, so that the block's stored values are
// compared with an independent result.
std::vector<rtpcheck::ExpectedRtp> dpskDemodPageRule(sim::Block& blk) {
    const int M = static_cast<int>(rtpcheck::dialogScalar(blk, 0));
    const double twoPi = 6.283185307179586;
    // fmod keeps the sign of its first argument, so a negative rotation needs one more turn: -7
    // leaves about -0.717, which becomes about 5.566. A rotation of 7.5 becomes about 1.217
    // directly.
    double r = std::fmod(rtpcheck::dialogScalar(blk, 4), twoPi);
    if (r < 0) r = r + twoPi;
    std::vector<double> table;
    // The sums are not reduced again, so entries may pass 2 pi when the rotation is large.
    for (int i = 0; i < M; ++i) table.push_back(static_cast<double>(i) * twoPi / static_cast<double>(M) + r);
    const rtpcheck::SlotType type = rtpcheck::floatingSlotOf(blk, 0);
    return {{"modDemap", type, table}, {"inPh", type, {r}}};
}

TEST(DpskDemodPageRunTimeParams, TableAndRotationByThePageRule) {
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkdiffrx.md", "blkdiffrx");
    for (const char* M : {"2", "4", "8", "5", "64"}) {
        for (const char* phi : {"0", "0.3", "-1", "7.5", "-7", "3.141592653589793"}) {
            for (const char* type : {"double", "single"}) {
                const std::string what = std::string("M ") + M + ", phi " + phi + ", " + type;
                // Integer output with binary mapping accepts M = 5; bits or Gray would require a
                // power of two. The samples 1 and 1i form one frame.
                models.push_back(rtpcheck::blockModel(what, "blkdiffrx", {M, "2", "1", "0", phi, "1"},
                                                      std::string(R"({"values": "[1 1i]", "frameSize": 2, )") +
                                                          R"("frameBased": true, "dataType": ")" + type + "\"}"));
            }
        }
    }
    rtpcheck::expectEveryModel(models, dpskDemodPageRule);
}

}  // namespace
