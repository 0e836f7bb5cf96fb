// Single-precision real sections through the simulator beside liquid-dsp's
// iirfilt_rrrf built from the same sections (the scale values folded into
// the numerators): the two agree within single-precision rounding in every
// structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <liquid/liquid.h>

#include "sos_run.h"

namespace {

// butter(8, 0.2) as four sections: numerators [1 2 1], the gain in the
// scale values.
const SectionList kLowPass = {
    {1, 2, 1, -1.0263514742610553, 0.26864019099379005},
    {1, 2, 1, -1.0868584613628942, 0.3434309401653659},
    {1, 2, 1, -1.219725365124023, 0.5076634651740436},
    {1, 2, 1, -1.451579594247836, 0.794251053241888},
};
const CxVec kScale = {0.0078125, 0.125, 0.25, 0.25, 0.5};

std::vector<float> liquidOutput(const std::vector<float>& x) {
    // The block's single-precision coefficients, as liquid gets them.
    std::vector<float> b, a;
    for (std::size_t s = 0; s < kLowPass.size(); ++s) {
        // The section after s takes g[s+1]; the first section also g[0].
        const float g =
            static_cast<float>(kScale[s + 1].real()) * (s == 0 ? static_cast<float>(kScale[0].real()) : 1.0f);
        for (int k = 0; k < 3; ++k)
            b.push_back(static_cast<float>(kLowPass[s][static_cast<std::size_t>(k)].real()) * g);
        a.insert(a.end(), {1.0f, static_cast<float>(kLowPass[s][3].real()), static_cast<float>(kLowPass[s][4].real())});
    }
    iirfilt_rrrf q = iirfilt_rrrf_create_sos(b.data(), a.data(), static_cast<unsigned>(kLowPass.size()));
    std::vector<float> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) iirfilt_rrrf_execute(q, x[n], &y[n]);
    iirfilt_rrrf_destroy(q);
    return y;
}

}  // namespace

TEST(SosFltptAgainstLiquid, SinglePrecisionLowPassAgreesWithinRounding) {
    std::mt19937 gen(3u);
    std::normal_distribution<double> d(0.0, 1.0);
    const int frame = 64, steps = 4;
    std::vector<float> x;
    for (int n = 0; n < frame * steps; ++n) x.push_back(static_cast<float>(d(gen)));
    const std::vector<float> ref = liquidOutput(x);
    double scale = 0;
    for (float v : ref) scale = std::max(scale, static_cast<double>(std::abs(v)));
    for (int structure = 2; structure <= 5; ++structure) {
        FilterRunSpec setup = simpleSpec(sectionDialog(structure, kLowPass, kScale), 1, 1, frame, steps);
        setup.input.samples.clear();
        for (float v : x) setup.input.samples.emplace_back(v, 0.0);
        FilterRun run(setup);
        run.run(steps);
        ASSERT_EQ(run.outputs().size(), ref.size());
        for (std::size_t n = 0; n < ref.size(); ++n)
            EXPECT_NEAR(run.outputs()[n].real(), ref[n], 1e-5 * scale) << structure << " n " << n;
    }
}
