/*
 * Feeds one seeded random model to the equalizer's simulation and its generated code, and lets
 * SimParity look for differences. Samples, channels and resets are drawn from the config before
 * the model is built. The initial state is compared first, then the frames, which a reset may
 * split in two. The generated source goes back to the caller for further checks.
 */
#include "parity_runner.h"

#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace mlsetest {

std::string runParity(const ParityConfig& c) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    const MlseSetup& s = c.setup;
    const std::vector<cd> samples =
        randomComplex(rng, static_cast<size_t>(s.frameSymbols * s.sps * c.frames), 0.8);
    std::vector<std::vector<cd>> channels;
    if (s.channelFromPort) {
        channels.push_back(s.channel);
        std::vector<cd> other = randomChannel(rng, s.channel.size());
        if (s.realPortChannel)
            for (cd& h : other) h = {h.real(), 0.0};
        channels.push_back(other);
    }
    std::vector<double> resets;
    for (int f = 0; f < c.frames; ++f) {
        // Type 8 sets the reset on frames 1, 4, 7 and so on; other types get 0, 1, NaN, then
        // zeros.
        if (s.resetType == 8) resets.push_back(f % 3 == 1 ? 1.0 : 0.0);
        else resets.push_back(f == 1 ? 1.0 : f == 2 ? std::numeric_limits<double>::quiet_NaN() : 0.0);
    }
    auto model = mlseModel(s, samples, channels, resets);
    emit::SimParity parity(*model, "eq");
    EXPECT_NE(parity.source().find("/* toolbox/comm/src/sfun/sblktrelliseq:"), std::string::npos);
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    // With the default four frames a re-initialised run is split 2 + 2.
    const long first = c.reinitialise ? 2 : c.frames;
    emit::Difference d = parity.run(first);
    EXPECT_FALSE(d.found) << d.describe() << "\n" << (d.found ? parity.source() : "");
    if (c.reinitialise) {
        const emit::Difference r = parity.reset();
        EXPECT_FALSE(r.found) << r.describe();
        d = parity.run(c.frames - first);
        EXPECT_FALSE(d.found) << d.describe();
    }
    return parity.source();
}

}  // namespace mlsetest
