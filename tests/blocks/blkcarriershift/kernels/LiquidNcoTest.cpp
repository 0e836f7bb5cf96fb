// One column with one frequency and one phase against liquid-dsp's
// oscillator mixing up the same input. The oscillator's phase accumulator is
// exact to 2^-32 of a turn and is compared within 1e-4 radians; its sine and
// cosine come from a table (about 3e-3 off in the packaged 1.5 release, for
// either oscillator type), so the mixed output is compared within 5e-3 of |u|.
#include <complex>

#include <gtest/gtest.h>
#include <liquid/liquid.h>

#include "RotationHarness.h"

namespace {

TEST(LiquidPeer, OneColumnMatchesTheOscillatorMixingUp) {
    constexpr int kSamples = 100;
    constexpr double kSampleTime = 1e-3;  // a frame of 100 rows per step
    constexpr double kFreq = 37.0;        // hertz
    constexpr double kPhase = 0.6;        // radians
    const RotationCase k{kSamples, 1, OffsetLayout::scalar, OffsetLayout::scalar, false, true, kSampleTime};
    RotationRig<double> rig(k, {kPhase}, {kFreq});
    std::vector<double> u(2 * kSamples);
    for (int i = 0; i < kSamples; ++i) {
        u[static_cast<size_t>(2 * i)] = std::cos(0.1 * i);
        u[static_cast<size_t>(2 * i + 1)] = 0.5 * std::sin(0.23 * i);
    }
    rig.step(u);

    nco_crcf nco = nco_crcf_create(LIQUID_VCO);
    const double perSample = 2.0 * 3.141592653589793 * kFreq * kSampleTime / kSamples;
    nco_crcf_set_frequency(nco, static_cast<float>(perSample));
    nco_crcf_set_phase(nco, static_cast<float>(kPhase));
    for (int i = 0; i < kSamples; ++i) {
        const std::complex<float> x(static_cast<float>(u[static_cast<size_t>(2 * i)]),
                                    static_cast<float>(u[static_cast<size_t>(2 * i + 1)]));
        std::complex<float> y;
        nco_crcf_mix_up(nco, x, &y);
        const double peerAngle = nco_crcf_get_phase(nco);
        nco_crcf_step(nco);
        const std::complex<double> ui(u[static_cast<size_t>(2 * i)], u[static_cast<size_t>(2 * i + 1)]);
        const std::complex<double> ours = rig.output(i);
        const double angleGap = std::arg((ours / ui) * std::polar(1.0, -peerAngle));
        EXPECT_LE(std::abs(angleGap), 1e-4) << "sample " << i;
        const std::complex<double> peer(y.real(), y.imag());
        EXPECT_LE(std::abs(ours - peer), 5e-3 * std::abs(ui)) << "sample " << i;
    }
    nco_crcf_destroy(nco);
}

}  // namespace
