// Checks shared by the floating-point filter runs: the channels of a run
// against one SciPy reference that lists every run's channels one after
// another as (re, im) pairs, and a reset against a fresh run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_run.h"

namespace fltsim {

// (re, im) pairs, as the SciPy helper takes complex vectors.
inline std::vector<double> interleaved(const CxVec& v) {
    std::vector<double> out;
    for (const Cx& z : v) out.insert(out.end(), {z.real(), z.imag()});
    return out;
}

// stepup(k): the polynomial A(z) of reflection coefficients k by the
// step-up recursion A_m = A_{m-1} + k_m z^-1 B_{m-1},
// B_m = conj(k_m) A_{m-1} + z^-1 B_{m-1}, for the reference scripts.
inline constexpr const char* kStepUpPython = R"(
def stepup(k):
    a = np.array([1.0 + 0j]); b = np.array([1.0 + 0j])
    for km in k:
        na = np.concatenate((a, [0])) + km * np.concatenate(([0], b))
        nb = np.conj(km) * np.concatenate((a, [0])) + np.concatenate(([0], b))
        a, b = na, nb
    return a
)";

// What one run gave: its label, whether its output is complex, the samples
// of each channel and the outputs of every channel.
struct RanChannels {
    std::string label;
    bool complexOut = false;
    std::size_t samples = 0;
    std::vector<CxVec> perChannel;
};

// Runs the setup for `steps` steps (after checking that it initializes):
// the inputs of every channel one after another, and each channel's
// outputs.
struct ChannelRun {
    CxVec inputs;
    std::vector<CxVec> outputs;
};
inline ChannelRun runChannels(const FilterRunSpec& setup, int steps, const std::string& label) {
    FilterRun run(setup);
    EXPECT_EQ(initializeError(run), "") << label;
    run.run(steps);
    ChannelRun ran;
    const int channels = setup.input.channels, frame = setup.input.frameLength;
    for (int ch = 0; ch < channels; ++ch) {
        const CxVec xc = channelSamples(setup.input.samples, channels, frame, ch);
        ran.inputs.insert(ran.inputs.end(), xc.begin(), xc.end());
        ran.outputs.push_back(channelSamples(run.outputs(), channels, frame, ch));
    }
    return ran;
}

// The first frame of the setup's input given twice, with a reset of the
// filter between the two steps: both steps give the same outputs.
inline void expectResetGivesAFreshRun(FilterRunSpec setup, const std::string& label) {
    const std::size_t frame = static_cast<std::size_t>(setup.input.channels * setup.input.frameLength);
    setup.input.samples.resize(frame);
    setup.input.samples.insert(setup.input.samples.end(), setup.input.samples.begin(), setup.input.samples.end());
    FilterRun run(setup);
    run.run(1);
    run.model().resetBlock("filt");
    run.run(1);
    const CxVec& y = run.outputs();
    EXPECT_EQ(CxVec(y.begin(), y.begin() + long(frame)), CxVec(y.begin() + long(frame), y.end())) << label;
}

// Every run's channels equal the reference bit for bit; a real output has
// imaginary parts of zero.
inline void expectEqualToReference(const std::vector<RanChannels>& runs, const std::vector<double>& ref) {
    std::size_t r = 0;
    for (const RanChannels& ran : runs) {
        for (std::size_t ch = 0; ch < ran.perChannel.size(); ++ch) {
            const CxVec& got = ran.perChannel[ch];
            ASSERT_EQ(got.size(), ran.samples) << ran.label;
            for (std::size_t n = 0; n < got.size(); ++n, r += 2) {
                ASSERT_LT(r + 1, ref.size());
                EXPECT_EQ(got[n].real(), ref[r]) << ran.label << " ch " << ch << " n " << n;
                EXPECT_EQ(got[n].imag(), ran.complexOut ? ref[r + 1] : 0.0) << ran.label << " ch " << ch << " n " << n;
            }
        }
    }
    EXPECT_EQ(r, ref.size());
}

}  // namespace fltsim
