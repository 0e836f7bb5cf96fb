// The block in a model against the closed form y = u * exp(j(2*pi*w + phi)),
// w the sum of f * Ts / R over the earlier elements of the channel,
// computed here in long double.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "OffsetModel.h"

namespace {

using Field = std::function<long double(int r, int c)>;

// R is the number of rows and C the number of channels. The two functions give phase and frequency
// for an element, and period is the time of a whole frame, so one row lasts period / R.
struct Expectation {
    int R, C;
    Field phaseRad, freqHz;
    double period;
};

// The expected output of every step, from the input values the source cycles.
std::vector<std::vector<std::complex<long double>>> closedForm(const Expectation& e, const OffsetSetup& s, int steps) {
    const long double pi = 3.141592653589793238462643383279502884L;
    // The sums live outside the step loop because the rotation carries on from frame to frame.
    // They are not reduced to a fraction of a cycle, as whole cycles leave cosine and sine
    // unchanged.
    std::vector<long double> w(static_cast<size_t>(e.C), 0.0L);
    std::vector<std::vector<std::complex<long double>>> out;
    const size_t frame = static_cast<size_t>(e.R * e.C);
    for (int step = 0; step < steps; ++step) {
        std::vector<std::complex<long double>> y(frame);
        for (int c = 0; c < e.C; ++c) {
            for (int r = 0; r < e.R; ++r) {
                const size_t i = static_cast<size_t>(c * e.R + r);
                // The source starts over after its last value. With 24 values and frames of 12,
                // step 2 reads the samples of step 0 again, but with the rotation further on.
                const size_t k = (step * frame + i) % s.x.size();
                const std::complex<long double> u(s.x[k], s.complex ? s.xi[k] : 0.0);
                const long double theta = 2 * pi * w[static_cast<size_t>(c)] + e.phaseRad(r, c);
                y[i] = u * std::complex<long double>(std::cos(theta), std::sin(theta));
                // The sum grows after the output is formed, so the first element of a channel is
                // turned by the phase alone. At 0.1 Hz, a period of 0.5 and 3 rows, each row adds
                // 1/60 of a cycle and the next frame starts at 0.05.
                w[static_cast<size_t>(c)] += e.freqHz(r, c) * static_cast<long double>(e.period) / e.R;
            }
        }
        out.push_back(y);
    }
    return out;
}

// The setup drives the block and the expectation drives the formula, so both must describe the
// same case. The values in s.x must be given, because the expected samples are read from there and
// the index is taken modulo their count.
void expectClosedForm(const OffsetSetup& s, const Expectation& e, double tolerance) {
    auto model = offsetModel(s);
    const auto expected = closedForm(e, s, 3);
    const size_t frame = static_cast<size_t>(e.R * e.C);
    for (int step = 0; step < 3; ++step) {
        // Stepping once at a time lets every frame be compared, and the accumulators carry over
        // between the calls.
        ASSERT_EQ(runOffset(*model, 1), "");
        const auto y = offsetOutput(*model);
        ASSERT_EQ(y.size(), frame);
        for (size_t i = 0; i < frame; ++i) {
            const std::complex<double> want(static_cast<double>(expected[static_cast<size_t>(step)][i].real()),
                                            static_cast<double>(expected[static_cast<size_t>(step)][i].imag()));
            const size_t k = (step * frame + i) % s.x.size();
            // A rotation keeps the magnitude of a sample, so the permitted error is scaled by the
            // input's magnitude. An input of zero must therefore give exactly zero.
            const double mag = std::hypot(s.x[k], s.complex ? s.xi[k] : 0.0);
            EXPECT_LE(std::abs(y[i] - want), tolerance * mag) << "step " << step << " element " << i;
        }
    }
}

long double degrees(double d) { return static_cast<long double>(d) * 3.141592653589793238462643383279502884L / 180; }

TEST(RotationThroughModel, MatrixPhasePerElementFrequencyPerChannelComplexDouble) {
    OffsetSetup s;
    s.dims = {3, 4};
    s.complex = true;
    s.period = 0.5;
    s.set(0, "[0 10 20 30; 40 50 60 70; 80 90 100 110]").set(2, "[0.1 0.2 -0.3 0.25]");
    for (int i = 0; i < 24; ++i) {
        s.x.push_back(std::cos(0.4 * i) + 0.2);
        s.xi.push_back(std::sin(0.9 * i));
    }
    const double f[] = {0.1, 0.2, -0.3, 0.25};
    // The phase matrix follows 40 r + 10 c degrees, so its last element at row 2, column 3 is 80 +
    // 30 = 110.
    expectClosedForm(s,
                     {3, 4, [](int r, int c) { return degrees(40.0 * r + 10.0 * c); },
                      [&](int, int c) { return static_cast<long double>(f[c]); }, 0.5},
                     1e-12);
}

TEST(RotationThroughModel, OneColumnSingleRealFrequencyFromThePort) {
    OffsetSetup s;
    s.dims = {5, 1};
    s.dataType = 1;
    s.period = 2.0;
    // The dialog frequency stays "0", so the rotation has to come from the port. It advances 0.03
    // * 2 / 5 = 0.012 of a cycle per row.
    s.set(0, "-45").set(1, "1");
    s.freqDims = {1, 1};
    s.freq = {0.03};
    for (int i = 0; i < 15; ++i) s.x.push_back(0.5 + 0.25 * i);
    expectClosedForm(s, {5, 1, [](int, int) { return degrees(-45); }, [](int, int) { return 0.03L; }, 2.0}, 1e-5);
}

TEST(RotationThroughModel, OneRowRealDoublePerChannelPhaseAndFrequency) {
    OffsetSetup s;
    s.dims = {1, 3};
    s.period = 1.0;
    s.set(0, "[0 45 90]").set(2, "[0.1 0.2 0.3]");
    s.x = {1.0, -2.0, 0.5, 0.75, 3.0, -1.0};
    // With one row, a whole period passes between neighbouring samples of a channel. The second
    // channel therefore turns by 0.2 of a cycle per step.
    expectClosedForm(s,
                     {1, 3, [](int, int c) { return degrees(45.0 * c); },
                      [](int, int c) { return 0.1L * (c + 1); }, 1.0},
                     1e-12);
}

TEST(RotationThroughModel, MatrixPerRowPhaseScalarFrequencySingleComplex) {
    OffsetSetup s;
    s.dims = {4, 2};
    s.complex = true;
    s.dataType = 1;
    s.period = 0.25;
    // The column layout makes the phase go by row, the same in both channels. Each row adds 0.4 *
    // 0.25 / 4 = 0.025 of a cycle, and the looser tolerance below allows for single precision.
    s.set(0, "[5; 15; 25; 35]").set(2, "0.4");
    for (int i = 0; i < 16; ++i) {
        s.x.push_back(1.0 - 0.1 * i);
        s.xi.push_back(0.3 + 0.05 * i);
    }
    expectClosedForm(s, {4, 2, [](int r, int) { return degrees(5 + 10.0 * r); }, [](int, int) { return 0.4L; }, 0.25},
                     1e-5);
}

TEST(RotationThroughModel, PhaseIsStoredInRadiansInTheInputsType) {
    OffsetSetup s;
    s.set(0, "[90 -180 45 0]").set(2, "0");
    auto model = offsetModel(s);
    ASSERT_EQ(runOffset(*model, 1), "");
    const std::vector<double> phase = model->block("shift").runTimeParamValues(0);
    ASSERT_EQ(phase.size(), 4u);
    // These comparisons are exact, so they depend on the order of operations: degrees times pi
    // first, then the division by 180. A factor of pi / 180 worked out beforehand could differ in
    // the last bit.
    EXPECT_EQ(phase[0], 3.141592653589793 / 2);
    EXPECT_EQ(phase[1], -3.141592653589793);
    EXPECT_EQ(phase[2], (45 * 3.141592653589793) / 180);
    EXPECT_EQ(phase[3], 0.0);
}

}  // namespace
