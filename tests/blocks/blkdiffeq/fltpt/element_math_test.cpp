// Smith's complex division of the kernels: hand-worked values, its NaN
// rules, Python's division on finite divisors, and the generated-code
// runtime's division bit for bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "codegen/cg_runtime.h"
#include "diffeq/fltpt_element_math.h"
#include "scipy_reference.h"

using namespace diffeq::fltpt;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool sameBits(double a, double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool sameBits(float a, float b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

std::vector<creal_T> operands() {
    std::vector<creal_T> v = {{1, 0},  {0, 1},     {3, 4},    {-2, 0.5}, {0.5, -2}, {0, 0},   {-0.0, 0},
                              {0, -0.0}, {kNaN, 1}, {1, kNaN}, {INFINITY, 1}, {1, -INFINITY}, {2, 2}, {-3, 3},
                              {1e-300, 1e300}, {1e300, 1e-300}, {1e-310, 0}, {0, 1e-310}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int k = 0; k < 40; ++k) v.push_back({u(rng), u(rng)});
    return v;
}

}  // namespace

TEST(FltptElementMath, DivisionByHand) {
    // (1 + 2i) / (3 + 4i) = (11 + 2i) / 25, by the |d| >= |c| branch: r = 0.75,
    // t = 6.25, ((1·0.75 + 2) / 6.25, (2·0.75 − 1) / 6.25).
    const creal_T q = cdiv(creal_T{1, 2}, creal_T{3, 4});
    EXPECT_EQ(q.re, (1 * 0.75 + 2) / 6.25);
    EXPECT_EQ(q.im, (2 * 0.75 - 1) / 6.25);
    // (4 + 2i) / (2 + 0i): the |d| < |c| branch, r = 0, t = 2.
    const creal_T h = cdiv(creal_T{4, 2}, creal_T{2, 0});
    EXPECT_EQ(h.re, 2.0);
    EXPECT_EQ(h.im, 1.0);
    const creal_T r = creciprocal(creal_T{0, 2});
    EXPECT_EQ(r.re, 0.0);
    EXPECT_EQ(r.im, -0.5);
}

// A NaN part, a zero divisor and a NaN t give (NaN, NaN). A zero t cannot
// arise: in either branch t adds two terms of one sign, the larger divisor
// part among them, so |t| >= max(|c|, |d|) > 0 once d = 0 is refused.
TEST(FltptElementMath, DivisionNaNCases) {
    const creal_T divisors[] = {{kNaN, 1}, {1, kNaN}, {0, 0}, {-0.0, 0}, {INFINITY, INFINITY}, {-INFINITY, INFINITY}};
    for (const creal_T& d : divisors) {
        const creal_T q = cdiv(creal_T{1, 1}, d);
        EXPECT_TRUE(std::isnan(q.re) && std::isnan(q.im)) << d.re << "," << d.im;
        const creal32_T f = cdiv(creal32_T{1, 1}, creal32_T{static_cast<float>(d.re), static_cast<float>(d.im)});
        EXPECT_TRUE(std::isnan(f.re) && std::isnan(f.im)) << d.re << "," << d.im;
    }
    // A NaN dividend is no test of the divisor: it only propagates.
    const creal_T p = cdiv(creal_T{kNaN, 0}, creal_T{2, 0});
    EXPECT_TRUE(std::isnan(p.re) && std::isnan(p.im));
}

TEST(FltptElementMath, DivisionEqualsTheGeneratedCodeRuntimeBitForBit) {
    const std::vector<creal_T> v = operands();
    for (const creal_T& a : v) {
        for (const creal_T& b : v) {
            const creal_T k = cdiv(a, b);
            const cg_cdouble g = cg_cdiv_d(cg_cdouble{a.re, a.im}, cg_cdouble{b.re, b.im});
            ASSERT_TRUE(sameBits(k.re, g.re) && sameBits(k.im, g.im))
                << a.re << "," << a.im << " / " << b.re << "," << b.im;
            const creal32_T af{static_cast<float>(a.re), static_cast<float>(a.im)};
            const creal32_T bf{static_cast<float>(b.re), static_cast<float>(b.im)};
            const creal32_T kf = cdiv(af, bf);
            const cg_csingle gf = cg_cdiv_f(cg_csingle{af.re, af.im}, cg_csingle{bf.re, bf.im});
            ASSERT_TRUE(sameBits(kf.re, gf.re) && sameBits(kf.im, gf.im));
        }
    }
}

TEST(FltptElementMath, DivisionAgreesWithPython) {
    if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-100, 100);
    std::vector<double> x;
    std::vector<creal_T> num, den;
    for (int k = 0; k < 50; ++k) {
        creal_T a{u(rng), u(rng)}, b{u(rng), u(rng)};
        if (std::fabs(b.re) == std::fabs(b.im)) continue;
        num.push_back(a);
        den.push_back(b);
        x.insert(x.end(), {a.re, a.im, b.re, b.im});
    }
    const std::vector<double> y = testsupport::scipyReference(
        "q = x.reshape(-1, 4)\ny = (q[:, 0] + 1j * q[:, 1]) / (q[:, 2] + 1j * q[:, 3])", x);
    ASSERT_EQ(y.size(), 2 * num.size());
    for (std::size_t k = 0; k < num.size(); ++k) {
        const creal_T q = cdiv(num[k], den[k]);
        EXPECT_NEAR(q.re, y[2 * k], 1e-14 * (std::fabs(y[2 * k]) + std::fabs(y[2 * k + 1])));
        EXPECT_NEAR(q.im, y[2 * k + 1], 1e-14 * (std::fabs(y[2 * k]) + std::fabs(y[2 * k + 1])));
    }
}

TEST(FltptElementMath, RealFactorBothForms) {
    // Promoted to (a, +0) and multiplied in full: an infinite imaginary part
    // meets the zero and gives NaN; scaling each part does not.
    const creal_T v{INFINITY, 1};
    const creal_T full = mulPromoted<double>(v, 2.0);
    EXPECT_EQ(full.re, INFINITY);
    const creal_T w{1, INFINITY};
    const creal_T promoted = mulPromoted<double>(w, 2.0);
    EXPECT_TRUE(std::isnan(promoted.re));
    const creal_T scaled = mul(w, 2.0);
    EXPECT_EQ(scaled.re, 2.0);
    EXPECT_EQ(subViaNeg(0.0, 0.0), 0.0);
    EXPECT_FALSE(std::signbit(subViaNeg(-0.0, 0.0)));
    const creal_T c = conjMul(creal_T{1, 2}, creal_T{3, 4});  // (1 − 2i)(3 + 4i) = 11 − 2i
    EXPECT_EQ(c.re, 11.0);
    EXPECT_EQ(c.im, -2.0);
}
