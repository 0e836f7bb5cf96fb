// Symbol kernels on the boundary and origin cases: a sample on a boundary
// goes to the region beginning there counter-clockwise, the origin to 0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kernels/psk_hard_kernels.h"

namespace {

constexpr double kPi = 3.141592653589793;
// This is 2^-23, the gap between 1 and the next float.
constexpr double kEps = 1.1920928955078125e-7;

struct Point {
    double re;
    double im;
    int expected;
};

// Runs kernel on each point as one frame of a double input.
template <class T = double>
void expectSymbols(PskKernel kernel, int M, const std::vector<Point>& points, const T* cosSin = nullptr,
                   const T* cosSin2 = nullptr) {
    for (const Point& p : points) {
        SCOPED_TRACE(::testing::Message() << "(" << p.re << ", " << p.im << ")");
        const T x[2] = {static_cast<T>(p.re), static_cast<T>(p.im)};
        PskDemodRecord r;
        r.input = x;
        r.M = M;
        // Without a pair the record keeps its default pointers, for the rows that are run here
        // without a rotation.
        if (cosSin != nullptr) {
            r.cosInitPhase = &cosSin[0];
            r.sinInitPhase = &cosSin[1];
        }
        if (cosSin2 != nullptr) {
            r.cos3Pi8Phase = &cosSin2[0];
            r.sin3Pi8Phase = &cosSin2[1];
        }
        // No expected index is negative, so a kernel that leaves the field unwritten fails even
        // where 0 is expected.
        r.symbolIndex = -7;
        kernel(nullptr, nullptr, &r);
        EXPECT_EQ(r.symbolIndex, p.expected);
    }
}

// The coordinates are rounded: at(kPi / 2, 1) would have a real part near 6e-17 instead of 0, so
// samples meant to lie exactly on an axis are written out as numbers.
Point at(double angle, int expected) {
    return {std::cos(angle), std::sin(angle), expected};
}

TEST(BpskKernels, BoundariesAndOrigin) {
    // The sign of the real part decides here. A zero real part, of either sign, gives 1, except at
    // the origin, which gives 0.
    expectSymbols(pskHardKernelTable[2], 2,
                  {{1, 0, 0}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}, {0, 0, 0}, {-0.0, 5, 1}});
    expectSymbols(pskHardKernelTable[6], 2, {{-1, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0, 0, 0}});
    // Both halves of the axis between the two points decide 1 in every frame.
    expectSymbols(pskHardKernelTable[4], 2, {{0, 1, 0}, {0, -1, 1}, {1, 0, 1}, {-1, 0, 1}});
    expectSymbols(pskHardKernelTable[8], 2, {{0, -1, 0}, {0, 1, 1}, {0, 0, 0}});
    expectSymbols<float>(pskHardKernelTable[3], 2, {{1, 0, 0}, {-1, 0, 1}, {0, 0, 0}});
}

TEST(QpskKernels, BoundariesAndOrigin) {
    // The regions are the quadrants: index 0 runs from the positive real axis up to, but not
    // including, the positive imaginary axis, so (1, 1) is inside it and (0, 1) already belongs to
    // 1.
    expectSymbols(pskHardKernelTable[12], 4,
                  {{1, 0, 0}, {0, 1, 1}, {-1, 0, 2}, {0, -1, 3}, {1, 1, 0}, {0, 0, 0}});
    // The same quadrants numbered one later, with index 0 beginning at the positive imaginary
    // axis.
    expectSymbols(pskHardKernelTable[14], 4,
                  {{1, 1, 3}, {-1, 1, 0}, {-1, -1, 1}, {1, -1, 2}, {0, 1, 0}, {-1, 0, 1}, {0, 0, 0}});
    expectSymbols<float>(pskHardKernelTable[13], 4, {{1, 0, 0}, {0, 1, 1}, {0, 0, 0}});
}

// A sample at an angle whose t = atan2 * M / 2 pi is exactly `t`, searched
// among the neighbours of the nominal angle.
bool exactHalfSample(int M, double t, double& re, double& im) {
    // This inverts t = angle * M / 2 pi: t = 0.5 with M = 16 starts at pi / 16, and rounding may
    // make the way back miss 0.5 by a few last digits.
    double angle = t * 6.283185307179586 / M;
    for (int step = 0; step < 200; ++step) {
        re = std::cos(angle);
        im = std::sin(angle);
        const double got = std::atan2(im, re) * M / 6.283185307179586;
        if (got == t) return true;
        // Moves to the adjacent double; 10 and -10 only give the direction, as they lie beyond the
        // angles searched.
        angle = std::nextafter(angle, got < t ? 10.0 : -10.0);
    }
    return false;
}

TEST(GeneralKernels, RoundingHalfAwayFromZero) {
    double re = 0;
    double im = 0;
    ASSERT_TRUE(exactHalfSample(16, 0.5, re, im));
    // Rounding half to even would give 0 here instead of 1.
    expectSymbols(pskHardKernelTable[22], 16, {{re, im, 1}});
    ASSERT_TRUE(exactHalfSample(16, -0.5, re, im));
    // t = -0.5 rounds to -1, which wraps round to 16 - 1 = 15.
    expectSymbols(pskHardKernelTable[22], 16, {{re, im, 15}});
    // The sign of a zero imaginary part makes atan2 give pi or -pi, thus t = 8 or -8, and both
    // must end as 8. The third point has t just under 1.5 and stays at 1.
    expectSymbols(pskHardKernelTable[22], 16,
                  {{-1, +0.0, 8}, {-1, -0.0, 8}, at(3 * kPi / 16 - 1e-9, 1), {0, 0, 0}, at(kPi / 2, 4)});
    expectSymbols(pskHardKernelTable[24], 16, {at(kPi / 2, 0), at(kPi, 4)});
}

TEST(GeneralKernels, NanAndInfiniteSamplesGiveIndexZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double cs[2] = {std::cos(-0.3), std::sin(-0.3)};
    struct Row {
        int row;
        int infInf;  // (inf, inf): NaN after the derotation, else an angle of pi/4 or -3pi/4
    };
    for (const Row& r : {Row{20, 0}, Row{22, 2}, Row{26, 10}}) {
        SCOPED_TRACE(r.row);
        // Rows 20 and 26 differ for (inf, inf) because the rotation of row 20 subtracts
        // infinities, while row 26 ends at -3 pi / 4, where t = -6 wraps to 10.
        expectSymbols(pskHardKernelTable[static_cast<std::size_t>(r.row)], 16,
                      {{nan, 0, 0}, {0, nan, 0}, {nan, nan, 0}, {inf, inf, r.infInf}}, cs);
    }
    const float csf[2] = {static_cast<float>(cs[0]), static_cast<float>(cs[1])};
    // Turning (inf, 0) back by -0.3 makes both parts +inf without a NaN, so the angle is pi / 4
    // and t = 16 / 8 = 2.
    expectSymbols<float>(pskHardKernelTable[21], 16, {{nan, 1, 0}, {inf, inf, 0}, {inf, 0, 2}}, csf);
    expectSymbols<float>(pskHardKernelTable[23], 16, {{nan, 1, 0}, {inf, inf, 2}}, nullptr);
}

TEST(Psk8Kernels, PiOver8) {
    // First frame the sample itself; second at -pi/4 - 2^-23.
    const double second = kPi / 8 - 3 * kPi / 8 - kEps;
    // The extra 2^-23 leaves a sample at the pi / 4 boundary just past a right angle from the
    // second frame, so rounding does not drop it into the region before.
    const double cs[2] = {std::cos(second), std::sin(second)};
    // Axis points exactly (cos(pi/2) in double lies just right of the axis).
    const std::vector<Point> points = {{1, 0, 0},  at(kPi / 4, 1), {0, 1, 2}, {-1, 0, 4},       {0, -1, 6},
                                       {0, 0, 0},  at(7 * kPi / 4, 7), at(kPi / 8, 0), at(-kPi / 8, 7)};
    expectSymbols(&psk8KernelPiOver8, 8, points, cs);
    const float csf[2] = {static_cast<float>(cs[0]), static_cast<float>(cs[1])};
    expectSymbols<float>(&psk8KernelPiOver8Single, 8, points, csf);
}

TEST(Psk8Kernels, ThreePiOver8AndGeneral) {
    const double first3 = 3 * kPi / 8 - kPi / 8;
    const double cs3[2] = {std::cos(first3), std::sin(first3)};
    const double off = 3 * kPi / 8;
    expectSymbols(&psk8Kernel3PiOver8, 8, {at(off, 0), at(off + kPi / 4, 1), at(off + kPi, 4), {0, 0, 0}}, cs3);
    const double phi = 0.3;
    // Region 0 begins half a sector before its point, at phi - pi / 8; the second frame lies a
    // further pi / 4 back, less the same small margin.
    const double b = phi - kPi / 8;
    const double d = b - kPi / 4 - kEps;
    const double c1[2] = {std::cos(b), std::sin(b)};
    const double c2[2] = {std::cos(d), std::sin(d)};
    std::vector<Point> points = {{0, 0, 0}};
    for (int m = 0; m < 8; ++m) {
        points.push_back(at(phi + m * kPi / 4, m));
        // An offset of 0.3 stays inside the region, whose half width is pi / 8, about 0.393.
        points.push_back(at(phi + m * kPi / 4 + 0.3, m));
        points.push_back(at(phi + m * kPi / 4 - 0.3, m));
    }
    expectSymbols(&psk8KernelGeneral, 8, points, c1, c2);
}

}  // namespace
