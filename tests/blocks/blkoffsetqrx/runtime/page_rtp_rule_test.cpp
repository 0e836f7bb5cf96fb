// The "Run-time parameters" table of docs/blocks/blkoffsetqrx.md: when the
// derotation's cosine and sine exist and their values by the page's
// formula, against the simulation over the page's models and offsets of
// every phase case, floating and fixed-point input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

// Applies the page's formula. The angle is minus the phase offset, reduced modulo 2 pi, and no
// run-time parameters are expected when both its cosine and sine land on an axis. Offset 7 reduces
// to about 0.717, so the cosine is about 0.754 and the sine about -0.657, and both entries are
// expected, cosine first.
std::vector<rtpcheck::ExpectedRtp> oqpskDemodPageRule(sim::Block& blk) {
    const double twoPi = 6.283185307179586;
    const double theta = -std::fmod(rtpcheck::dialogScalar(blk, 1), twoPi);
    const double c = rtpcheck::snappedToAxes(std::cos(std::fmod(theta, twoPi)));
    const double s = rtpcheck::snappedToAxes(std::sin(std::fmod(theta, twoPi)));
    // These exact comparisons depend on the snapping above: std::cos of the double nearest pi/2 is
    // about 6e-17, not 0.
    const auto axis = [](double v) { return v == -1.0 || v == 0.0 || v == 1.0; };
    if (axis(c) && axis(s)) return {};
    rtpcheck::SlotType type = rtpcheck::floatingSlotOf(blk, 0);
    if (!rtpcheck::isFloatingInput(blk, 0)) {
        // For fixed-point input, W - 1 goes with word length W: mode 2 with width 12 gives (12,
        // 11).
        const int W = rtpcheck::dialogScalar(blk, 7) == 2 ? static_cast<int>(rtpcheck::dialogScalar(blk, 8))
                                                          : rtpcheck::inputWordLength(blk, 0);
        type = rtpcheck::signedFixptSlot(W, W - 1);
    }
    return {{"cosNegInitPhase", type, {c}}, {"sinNegInitPhase", type, {s}}};
}

TEST(OqpskDemodPageRunTimeParams, DerotationByThePageRule) {
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blkoffsetqrx.md", "blkoffsetqrx");
    const std::vector<std::string> types = {R"("double")", R"("single")", R"("int16")",
                                            R"({"signed": true, "wordLength": 16, "fractionLength": 12})"};
    for (const char* phi : {"0", "1.5707963267948966", "3.141592653589793", "-1.5707963267948966", "0.3", "-0.3",
                            "2.5", "7", "-10", "0.7853981633974483"}) {
        for (const std::string& type : types) {
            for (const char* sinCosMode : {"1", "2"}) {
                // Width 12 at index 8 differs from the 16 bits of the fixed-point inputs, so the
                // two sine/cosine modes expect different types.
                std::vector<std::string> p = {"1", phi, "1", "1", "1", "1", "1", sinCosMode, "12",
                                              "1", "32", "30", "1", "16", "14"};
                // The type is spliced into the JSON as is, so its literal carries its own quotes
                // or braces.
                models.push_back(rtpcheck::blockModel(
                    std::string("phi ") + phi + ", " + type + ", sine/cosine mode " + sinCosMode, "blkoffsetqrx", p,
                    R"({"values": "[1+1i -1+0.5i]", "frameSize": 2, "frameBased": true, "dataType": )" + type + "}"));
            }
        }
    }
    rtpcheck::expectEveryModel(models, oqpskDemodPageRule);
}

}  // namespace
