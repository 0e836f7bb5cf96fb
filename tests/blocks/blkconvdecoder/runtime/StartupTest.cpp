// Start-up paths that must leave nothing behind: a kernel selection that
// fails after the record was allocated (the record is freed; the leak checker
// of the sanitizer build would report it otherwise), and the step and the
// termination of a block without a cache. The callbacks are called one by
// one on a block record, since a model would stop at the start-up error.
#include <gtest/gtest.h>

#include "../setup/decoder_harness.h"
#include "sim/plugin.h"

namespace {

const sim::Callbacks& decoder() {
    static std::shared_ptr<sim::Plugin> plugin = sim::Plugin::load("blkconvdecoder");
    return plugin->callbacks();
}

struct Case {
    const char* name;
    int erasureType;  // -1: no erasure input
    int outputType;
    const char* expected;
};

TEST(PluginStartup, FailedSelectionFreesTheRecordAndStoresNoCache) {
    const Case cases[] = {
        {"int8 erasures", 2, 0, "invalidDataTp"},
        {"single erasures", 1, 0, "invalidDataTp"},
        {"fixed-point output", -1, 9, "dataTypeUnsupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecoderParams params;
        if (c.erasureType >= 0) params.set(14, "1");
        DecoderBlock block(params);
        ASSERT_TRUE(block.initializeSizes());
        SysObjAdaptorSFun& r = block.record();
        r.inputs.at(0).dataType = 0;
        if (c.erasureType >= 0) r.inputs.at(1).dataType = c.erasureType;
        r.outputs.at(0).dataType = c.outputType;
        r.userData = reinterpret_cast<void*>(0x1);  // whatever the host left there
        decoder().start(&r);
        EXPECT_NE(block.firstErrorId().find(c.expected), std::string::npos) << block.firstErrorId();
        EXPECT_EQ(r.userData, nullptr);
        // Neither the step nor the termination finds anything to run or free.
        decoder().outputs(&r, 0);
        decoder().terminate(&r);
        decoder().terminate(&r);
        EXPECT_EQ(r.userData, nullptr);
    }
}

}  // namespace
