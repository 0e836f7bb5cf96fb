// The run-time parameter as the page's "Run-time parameters" table defines
// it ("Offset", a copy of parameter 1 as int32), over the page's model and
// the shapes, offsets and types of the other tests, equal to the
// simulation's bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxcar_setup.h"
#include "callbackbridge/host_services.h"
#include "page_rtp_rules.h"

namespace {

using boxcar_test::BoxcarSetup;

std::vector<cbtest::ExpectedRtp> boxcarPageRtps(const std::vector<std::string>& p) {
    return {{"Offset", cbtest::kRtpInt32, cbtest::literalValues(p[1])}};
}

TEST(BoxcarPageRtps, PageModels) { cbtest::expectPageModelRtps("blkboxcarsum", boxcarPageRtps); }

TEST(BoxcarPageRtps, ShapesOffsetsAndTypes) {
    auto setup = [](int rows, int channels, std::string offset, int type) {
        BoxcarSetup s;
        s.N = 4;
        s.rows = rows;
        s.channels = channels;
        s.offset = std::move(offset);
        s.dataType = type;
        return s;
    };
    BoxcarSetup fixpt = setup(8, 2, "[3 0]", sysobj::host::registerFixptType(true, 16, 4));
    fixpt.accumMode = 0;
    fixpt.accumWordLength = 24;
    fixpt.accumFracLength = 4;
    fixpt.outputMode = 0;
    fixpt.outputWordLength = 16;
    fixpt.outputFracLength = 2;
    const BoxcarSetup rows[] = {
        setup(1, 1, "0", 0),          setup(1, 1, "13", 1),       setup(8, 2, "[1 6]", 0),
        setup(8, 2, "3", 1),          setup(8, 3, "[0 31 7]", 0), setup(8, 1, "2147483647", 0),
        setup(4, 2, "[2147483647 5]", 1), fixpt,
    };
    for (const BoxcarSetup& s : rows) {
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.channels) + ", offset " + s.offset);
        auto model = boxcar_test::boxcarModel(s, boxcar_test::randomSamples(s, 2, 7));
        model->initialize();
        cbtest::expectRunTimeParams(model->block("box"), boxcarPageRtps(boxcar_test::dialog(s)));
    }
}

}  // namespace
