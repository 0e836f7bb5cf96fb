// docs/blocks/blktonetx.md says the block has no run-time parameters: the
// page's model and an 8-tone, single-precision one register none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtp_page_check.h"

namespace {

TEST(FskModPageRunTimeParams, NoneAsThePageSays) {
    std::vector<rtpcheck::ModelUnderTest> models =
        rtpcheck::pageModels(CORVAN_DOCS_DIR "/blocks/blktonetx.md", "blktonetx");
    models.push_back(rtpcheck::blockModel("8 tones, Gray, discontinuous, single", "blktonetx",
                                          {"8", "2", "2", "6", "2", "4", "1", "2"},
                                          R"({"values": "[0 7]", "frameSize": 2, "frameBased": true})"));
    for (rtpcheck::ModelUnderTest& m : models) {
        SCOPED_TRACE(m.what);
        rtpcheck::expectRunTimeParams(m.block(), {});
    }
}

}  // namespace
