// The state limits of mdlSetWorkWidths, for either channel source: above
// 65535 states a warning, above 1048575 (or a width beyond 32 bits) an error
// with nothing registered; M^L is never wrapped into a small count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mlse_model.h"

namespace {

using namespace mlsetest;

struct Outcome {
    std::string error;
    bool warned = false;
    int dworks = 0;
};

Outcome workWidths(int m, int l, bool port, int sps = 1, int depth = 2) {
    MlseSetup s;
    s.constellation.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) s.constellation[static_cast<size_t>(i)] = {double(i), 0.0};
    s.channel.assign(static_cast<size_t>((l + 1) * sps), cd(0.5, 0.0));
    s.channel[0] = 1.0;
    s.channelFromPort = port;
    s.sps = sps;
    s.depth = depth;
    s.mode = 1;
    s.frameSymbols = 1;
    auto model = mlseModel(s, std::vector<cd>(static_cast<size_t>(sps)));
    Outcome o;
    try {
        model->initializeThrough(sim::Stage::workWidths);
    } catch (const sim::BlockError& e) {
        o.error = e.id();
    }
    for (const auto& msg : model->block("eq").messages())
        if (msg.severity == sysobj::host::Severity::warning && msg.message.id == "comm:system:excessiveTrellisMemory")
            o.warned = true;
    o.dworks = model->block("eq").numDWorks();
    return o;
}

TEST(MlseTrellisLimits, BothChannelSourcesWarnAndRefuseAlike) {
    for (bool port : {true, false}) {
        SCOPED_TRACE(port ? "port channel" : "dialog channel");
        const Outcome large = workWidths(16, 4, port);  // 65536 states
        EXPECT_EQ(large.error, "");
        EXPECT_TRUE(large.warned);
        EXPECT_EQ(large.dworks, 13);

        const Outcome small = workWidths(16, 3, port);  // 4096 states
        EXPECT_EQ(small.error, "");
        EXPECT_FALSE(small.warned);

        const Outcome tooMany = workWidths(64, 4, port);  // 16777216 states
        EXPECT_EQ(tooMany.error, "comm:system:trellisStatesTooBig");
        EXPECT_EQ(tooMany.dworks, 0);

        const Outcome wrapping = workWidths(65536, 2, port);  // 2^32 states, 0 in 32 bits
        EXPECT_EQ(wrapping.error, "comm:system:trellisStatesTooBig");
        EXPECT_EQ(wrapping.dworks, 0);
    }
}

TEST(MlseTrellisLimits, WidthsBeyondThirtyTwoBitsAreRefused) {
    // M N sps = 2048 x 2048 x 1024 = 2^32 branch samples.
    EXPECT_EQ(workWidths(2048, 1, false, 1024).error, "comm:system:trellisStatesTooBig");
    // (D + 1) N = 4194304 x 1046529 survivor entries.
    EXPECT_EQ(workWidths(1023, 2, false, 1, 4194303).error, "comm:system:trellisStatesTooBig");
}

}  // namespace
