// The reset input: once per step (width 1) or once per sample or word
// (frame-based column), double or boolean; any nonzero value, NaN included,
// reloads the register from the dialog's initial states.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PnSettings.h"

namespace {

const std::vector<int> kSequence = {1, 0, 0, 1, 0, 1, 1};  // the worked example, period 7

std::vector<int> continued(int from, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(kSequence[static_cast<std::size_t>((from + i) % 7)]);
    return v;
}

sim::SourceSpec resetSource(const std::vector<std::vector<double>>& frames, int type, double period) {
    sim::SourceSpec setup = frameSource(frames, type, period);
    setup.frameBased = frames.front().size() > 1;
    return setup;
}

TEST(PnSeqReset, PerStepAndPerSample) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        int samples;
        std::vector<std::vector<double>> resets;  // one frame per step
        int type;
        std::vector<int> expected;
    };
    std::vector<int> perSample = continued(0, 5);
    const std::vector<int> restart = continued(0, 3);
    perSample.insert(perSample.end(), restart.begin(), restart.end());
    const std::vector<Case> cases = {
        {"per step, nonzero", 4, {{0}, {1}}, 0, {1, 0, 0, 1, 1, 0, 0, 1}},
        {"per step, zero continues", 4, {{0}, {0}}, 0, continued(0, 8)},
        {"per step, NaN counts", 4, {{0}, {nan}}, 0, {1, 0, 0, 1, 1, 0, 0, 1}},
        {"per step, boolean", 4, {{0}, {1}}, 8, {1, 0, 0, 1, 1, 0, 0, 1}},
        {"per sample at bit 5", 8, {{0, 0, 0, 0, 0, 1, 0, 0}}, 0, perSample},
        {"per sample boolean at bit 5", 8, {{0, 0, 0, 0, 0, 1, 0, 0}}, 8, perSample},
        {"per sample NaN at bit 5", 8, {{0, 0, 0, 0, 0, nan, 0, 0}}, 0, perSample},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = pnModel(PnSettings{}.reset().frames(c.samples), {{0, resetSource(c.resets, c.type, c.samples)}});
        EXPECT_EQ(asBits(runOutputs(*model, static_cast<int>(8 / c.samples))), c.expected);
    }
}

TEST(PnSeqReset, PackedResetIsReadOncePerWord) {
    // Three-bit words; a reset for word 2 restarts the sequence there.
    auto model = pnModel(PnSettings{}.reset().packed(3, false, 1).frames(3), {{0, resetSource({{0, 0, 1}}, 0, 3)}});
    EXPECT_EQ(runOutputs(*model, 1), (std::vector<double>{4, 5, 4}));
}

}  // namespace
