// Filter runs through the simulator compared with one SciPy reference that
// lists every run's channels one after another as (re, im) pairs.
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
