// Every kernel of the table against the closed form, and the kernels' edge
// cases: the first row, a zero frequency, per-row frequencies, a sample time
// of 0.
#include <gtest/gtest.h>

#include "RotationHarness.h"

namespace {

// Feeds generated cases through RotationRig and ClosedForm to cover the four type combinations and
// the layouts that suit each shape, then pins single properties with hand-picked numbers. The
// helpers build evenly spaced phase and frequency values and an input that changes with the step,
// and expectClosedForm compares the two outputs over several steps. Later tests use exact
// comparison where the values are binary fractions or the angle cannot change.
std::vector<double> values(int64_t n, double first, double step) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = first + step * static_cast<double>(i);
    return v;
}

// The shift of 0.7 * s makes successive steps differ, and the offset of 0.25 keeps the very first
// element from being zero.
std::vector<double> inputFor(const RotationCase& k, int s) {
    const int64_t n = k.R * k.C * (k.complex ? 2 : 1);
    std::vector<double> u(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) u[static_cast<size_t>(i)] = std::sin(1.3 * static_cast<double>(i) + 0.7 * s) + 0.25;
    return u;
}

// A rotation keeps the modulus, so this is also the size of the expected output element and the
// scale for its error bound.
double magnitude(const RotationCase& k, const std::vector<double>& u, int64_t i) {
    if (!k.complex) return std::abs(u[static_cast<size_t>(i)]);
    return std::hypot(u[static_cast<size_t>(2 * i)], u[static_cast<size_t>(2 * i + 1)]);
}

// The phase and frequency values differ at every position, so reading a wrong index changes the
// angle. Running several steps also tests the accumulator that is carried over.
template <class T>
void expectClosedForm(const RotationCase& k, int steps) {
    const std::vector<double> phase = values(valueCount(k.phase, k.R, k.C), -1.1, 0.37);
    const std::vector<double> freq = values(valueCount(k.freq, k.R, k.C), 0.013, 0.007);
    RotationRig<T> rig(k, phase, freq);
    ClosedForm expected(k, phase, freq);
    const double tolerance = k.single ? 1e-5 : 1e-12;
    for (int s = 0; s < steps; ++s) {
        const std::vector<double> u = inputFor(k, s);
        rig.step(u);
        const auto y = expected.step(u);
        for (int64_t i = 0; i < k.R * k.C; ++i) {
            const std::complex<double> want(static_cast<double>(y[static_cast<size_t>(i)].real()),
                                            static_cast<double>(y[static_cast<size_t>(i)].imag()));
            // The bound is relative to the element, with a floor for elements near zero: at
            // magnitude 1.25 in double it is 1.25e-12, and it never falls below 1e-15.
            const double bound = tolerance * std::max(magnitude(k, u, i), 1e-3);
            EXPECT_LE(std::abs(rig.output(i) - want), bound)
                << k.R << "x" << k.C << " phase " << static_cast<int>(k.phase) << " freq "
                << static_cast<int>(k.freq) << " single " << k.single << " complex " << k.complex << " step " << s
                << " element " << i;
        }
    }
}

// k is taken by value because the loop overwrites its type flags; whatever the caller set in them
// is ignored.
void expectClosedFormAllTypes(RotationCase k) {
    for (int t = 0; t < 4; ++t) {
        k.single = t >= 2;
        k.complex = (t % 2) == 1;
        // The template argument has to follow k.single, since the rig selects its kernel from that
        // flag.
        if (k.single) {
            expectClosedForm<float>(k, 4);
        } else {
            expectClosedForm<double>(k, 4);
        }
    }
}

constexpr OffsetLayout kLayouts[] = {OffsetLayout::scalar, OffsetLayout::perChannel, OffsetLayout::perRow,
                                     OffsetLayout::full};

TEST(Rotation, OneElement) { expectClosedFormAllTypes({1, 1}); }

TEST(Rotation, OneColumnEachPhaseAndFrequencyLayout) {
    // In a single column only the scalar and per-row layouts are tried, as one channel leaves
    // nothing to vary by channel.
    for (OffsetLayout P : {OffsetLayout::scalar, OffsetLayout::perRow}) {
        for (OffsetLayout F : {OffsetLayout::scalar, OffsetLayout::perRow}) {
            expectClosedFormAllTypes({5, 1, P, F, false, false, 0.5});
        }
    }
}

TEST(Rotation, OneRowEachPhaseAndFrequencyLayout) {
    // In a single row the per-channel layout takes the place of per-row. The sample time of 2.0 s
    // is then also the time between rows.
    for (OffsetLayout P : {OffsetLayout::scalar, OffsetLayout::perChannel}) {
        for (OffsetLayout F : {OffsetLayout::scalar, OffsetLayout::perChannel}) {
            expectClosedFormAllTypes({1, 4, P, F, false, false, 2.0});
        }
    }
}

TEST(Rotation, MatrixEveryPhaseAndFrequencyLayout) {
    // Sixteen layout pairs in four types give 64 cases, one for each matrix entry of the kernel
    // table.
    for (OffsetLayout P : kLayouts) {
        for (OffsetLayout F : kLayouts) expectClosedFormAllTypes({3, 4, P, F, false, false, 1.5});
    }
}

TEST(Rotation, FirstRowOfEachChannelIsRotatedByItsPhaseAlone) {
    const RotationCase k{3, 2, OffsetLayout::perChannel, OffsetLayout::perChannel, false, true};
    RotationRig<double> rig(k, {0.5, -2.0}, {0.2, 0.3});
    // Two channels of three complex rows: the second channel starts at value 6, which is output
    // element 3. The rows not checked are zero.
    const std::vector<double> u = {1.0, 2.0, 0, 0, 0, 0, -3.0, 0.5, 0, 0, 0, 0};
    rig.step(u);
    const std::complex<double> u0(1.0, 2.0);
    const std::complex<double> u1(-3.0, 0.5);
    EXPECT_NEAR(std::abs(rig.output(0) - u0 * std::polar(1.0, 0.5)), 0.0, 1e-15);
    EXPECT_NEAR(std::abs(rig.output(3) - u1 * std::polar(1.0, -2.0)), 0.0, 1e-15);
}

TEST(Rotation, ZeroFrequencyGivesTheSameRotationEveryStep) {
    const RotationCase k{4, 2, OffsetLayout::full, OffsetLayout::scalar, true, false};
    // Eight phases, one for each element of the 4x2 input, and a frequency that adds exactly 0 to
    // the accumulators.
    RotationRig<float> rig(k, values(8, 0.1, 0.3), {0.0});
    const std::vector<double> u = values(8, 1.0, 0.5);
    rig.step(u);
    std::vector<std::complex<double>> first;
    for (int i = 0; i < 8; ++i) first.push_back(rig.output(i));
    for (int s = 0; s < 3; ++s) {
        rig.step(u);
        // Equal angles and equal input must reproduce the first step bit for bit, so no tolerance
        // is used.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(rig.output(i), first[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(rig.accumulator(0), 0.0);
    EXPECT_EQ(rig.accumulator(1), 0.0);
}

// 0.5 s between rows: 0.5 x (0.125 + 0.25 + 0.375 + 0.5) = 0.625 cycle a
// step; the second step ends at 1.25, less its whole cycle.
TEST(Rotation, OneColumnWithPerRowFrequencyAdvancesBySampleStepTimesTheSum) {
    const RotationCase k{4, 1, OffsetLayout::scalar, OffsetLayout::perRow, false, false, 2.0};
    RotationRig<double> rig(k, {0.0}, {0.125, 0.25, 0.375, 0.5});
    rig.step({1, 1, 1, 1});
    // The frequencies, the step of 0.5 s and their sums are exact binary fractions, which allows
    // an exact comparison.
    EXPECT_EQ(rig.accumulator(0), 0.625);
    rig.step({1, 1, 1, 1});
    EXPECT_EQ(rig.accumulator(0), 0.25);
}

TEST(Rotation, MatrixWithPerRowFrequencyKeepsEqualChannelsEqual) {
    const RotationCase k{3, 3, OffsetLayout::scalar, OffsetLayout::perRow, false, true, 0.3};
    RotationRig<double> rig(k, {0.4}, {0.11, -0.7, 2.5});
    std::vector<double> u;
    // Each channel gets the same three complex rows, so the outputs of rows r, 3 + r and 6 + r
    // must agree exactly, as must the accumulators.
    for (int c = 0; c < 3; ++c) u.insert(u.end(), {0.5, -1.0, 2.0, 0.25, -0.75, 1.5});
    for (int s = 0; s < 3; ++s) {
        rig.step(u);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(rig.output(r), rig.output(3 + r));
            EXPECT_EQ(rig.output(r), rig.output(6 + r));
        }
        EXPECT_EQ(rig.accumulator(0), rig.accumulator(1));
        EXPECT_EQ(rig.accumulator(0), rig.accumulator(2));
    }
}

// Two steps of 0.25 s: 0.5, -0.75 and 1.75 cycles, the last less its whole
// cycle.
TEST(Rotation, OneRowAdvancesEachChannelByItsFrequencyTimesTheSampleTime) {
    // With R = 1 the time between rows is the whole sample time, 0.25 s.
    const RotationCase k{1, 3, OffsetLayout::scalar, OffsetLayout::perChannel, false, false, 0.25};
    RotationRig<double> rig(k, {0.0}, {1.0, -1.5, 3.5});
    rig.step({1, 1, 1});
    rig.step({1, 1, 1});
    EXPECT_DOUBLE_EQ(rig.accumulator(0), 0.5);
    EXPECT_DOUBLE_EQ(rig.accumulator(1), -0.75);
    EXPECT_DOUBLE_EQ(rig.accumulator(2), 0.75);
}

TEST(Rotation, RealInputGivesCosineAndSineParts) {
    const RotationCase k{2, 1, OffsetLayout::perRow, OffsetLayout::scalar, false, false};
    RotationRig<double> rig(k, {0.3, 1.2}, {0.0});
    rig.step({2.0, -0.5});
    // With a zero frequency the angle is exactly the phase, so the real part is cos(0.3) * 2.0 and
    // the imaginary part sin(0.3) * 2.0.
    EXPECT_EQ(rig.output(0), std::complex<double>(std::cos(0.3) * 2.0, std::sin(0.3) * 2.0));
    EXPECT_EQ(rig.output(1), std::complex<double>(std::cos(1.2) * -0.5, std::sin(1.2) * -0.5));
}

TEST(Rotation, SampleTimeZeroNeverAdvances) {
    // A sample time of 0 makes the time between rows 0, so even 40 Hz adds nothing to the
    // accumulators.
    const RotationCase k{2, 2, OffsetLayout::scalar, OffsetLayout::full, true, true, 0.0};
    RotationRig<float> rig(k, {0.7}, {10.0, 20.0, 30.0, 40.0});
    for (int s = 0; s < 3; ++s) rig.step({1, 0, 1, 0, 1, 0, 1, 0});
    EXPECT_EQ(rig.accumulator(0), 0.0);
    EXPECT_EQ(rig.accumulator(1), 0.0);
    // The rig stores the phase as float, so the expected value is the cosine of 0.7f, not of 0.7,
    // rounded to float.
    const auto c = static_cast<float>(std::cos(static_cast<double>(0.7f)));
    EXPECT_EQ(rig.output(3).real(), static_cast<double>(c));
}

// The accumulator drops whole cycles after each addition, keeping its sign:
// 0.75, 0.5, 0.25, 0 for +0.75 a step; -0.75, -0.5, ... for -0.75.
TEST(Rotation, AccumulatorDropsWholeCycles) {
    const RotationCase k{1, 2, OffsetLayout::scalar, OffsetLayout::perChannel, false, false, 1.0};
    RotationRig<double> rig(k, {0.0}, {0.75, -0.75});
    const double expected[] = {0.75, 0.5, 0.25, 0.0};
    for (double e : expected) {
        rig.step({1, 1});
        EXPECT_EQ(rig.accumulator(0), e);
        // At the last step -e is negative zero, which compares equal to a zero of either sign.
        EXPECT_EQ(rig.accumulator(1), -e);
    }
}

}  // namespace
