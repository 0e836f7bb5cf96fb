// The lnkrt LLR kernels against closed forms, the underflow of the direct
// formula, the agreement of the sector tables with the search over the bit
// rows, and non-finite samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "llr_tables.h"
#include "lnkrt/llr.h"

using namespace llrtest;

namespace {

// Tests the LLR kernels in both precisions against closed forms, against a plainly written
// reference and against each other. This template picks the complex type and the kernels for an
// element type. Three wrappers convert the constellation, size the output and make the call, so a
// test supplies only tables, samples and one variance. Results are ordered by sample and then by
// bit, the value for sample e and bit b lying at e * k + b. The test templates build on the
// wrappers and are run once for double and once for float.
template <class T>
struct Kernels;
template <>
struct Kernels<double> {
    using C = creal_T;
    static constexpr auto exact = &llr_d;
    static constexpr auto approx = &approx_llr_d;
    static constexpr auto pskApprox = &psk_opt_approx_llr_d;
};
template <>
struct Kernels<float> {
    using C = creal32_T;
    static constexpr auto exact = &llr_r;
    static constexpr auto approx = &approx_llr_r;
    static constexpr auto pskApprox = &psk_opt_approx_llr_r;
};

// The kernel writes k values per sample into memory it is handed, so the vector is sized before
// the call. The variance goes in by address and holds for the whole frame.
template <class T>
std::vector<T> exactLlr(const PskTables& t, const std::vector<typename Kernels<T>::C>& x, T variance) {
    const auto points = pointsAs<typename Kernels<T>::C>(t);
    std::vector<T> out(x.size() * static_cast<std::size_t>(t.k));
    Kernels<T>::exact(x.data(), static_cast<int>(x.size()), &variance, t.M, t.k, points.data(), t.s0.data(),
                      t.s1.data(), out.data());
    return out;
}

// Takes the same bit rows as exactLlr, so the two can be compared value by value.
template <class T>
std::vector<T> approxLlr(const PskTables& t, const std::vector<typename Kernels<T>::C>& x, T variance) {
    const auto points = pointsAs<typename Kernels<T>::C>(t);
    std::vector<T> out(x.size() * static_cast<std::size_t>(t.k));
    Kernels<T>::approx(x.data(), static_cast<int>(x.size()), &variance, t.M, t.k, points.data(), t.s0.data(),
                       t.s1.data(), out.data());
    return out;
}

// Passes the nearest-point tables in place of the bit rows, plus the factor and rotation that turn
// a sample's angle into a sector. All three are rounded to T here, as the kernel expects them.
template <class T>
std::vector<T> pskApproxLlr(const PskTables& t, const std::vector<typename Kernels<T>::C>& x, T variance) {
    const auto points = pointsAs<typename Kernels<T>::C>(t);
    const T scale = static_cast<T>(t.M / kPi), c = static_cast<T>(t.cosPhi), s = static_cast<T>(t.sinPhi);
    std::vector<T> out(x.size() * static_cast<std::size_t>(t.k));
    Kernels<T>::pskApprox(x.data(), static_cast<int>(x.size()), &variance, t.M, t.k, scale, &c, &s, points.data(),
                          t.minIdx0.data(), t.minIdx1.data(), out.data());
    return out;
}

// For BPSK and QPSK the sums of exponentials reduce to a multiple of one coordinate, which gives
// expected values without any exp or log.
template <class T>
void expectClosedForms(double tolerance) {
    using C = typename Kernels<T>::C;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    std::vector<C> x;
    for (int i = 0; i < 64; ++i) x.push_back({static_cast<T>(u(rng)), static_cast<T>(u(rng))});
    for (T variance : {T(0.1), T(0.5), T(2)}) {
        const auto bpsk = exactLlr<T>(makePskTables(2, {0, 1}, 0.0), x, variance);
        // The points at 45, 135, 225 and 315 degrees carry 00, 01, 11 and 10. The first bit is
        // therefore 0 in the upper half plane and depends on im alone, and the second is 0 in the
        // right half plane and depends on re alone.
        const auto qpsk = exactLlr<T>(makePskTables(4, {0, 1, 3, 2}, kPi / 4), x, variance);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double bpskWant = 4 * x[i].re / variance;
            // Each coordinate of a point is a = 1 / sqrt(2) in size, and ((y + a)^2 - (y - a)^2) /
            // variance = 4 * a * y / variance, which is this factor. The other axis adds the same
            // terms to both sums and cancels.
            const double bit0 = 2 * std::sqrt(2.0) * x[i].im / variance;
            const double bit1 = 2 * std::sqrt(2.0) * x[i].re / variance;
            // Relative for wanted values above 1 and absolute below, so results near zero are not
            // held to a vanishing tolerance.
            EXPECT_NEAR(bpsk[i], bpskWant, tolerance * std::max(1.0, std::fabs(bpskWant)));
            EXPECT_NEAR(qpsk[2 * i], bit0, tolerance * std::max(1.0, std::fabs(bit0)));
            EXPECT_NEAR(qpsk[2 * i + 1], bit1, tolerance * std::max(1.0, std::fabs(bit1)));
        }
    }
}

TEST(LlrKernels, ExactMatchesTheClosedForms) {
    expectClosedForms<double>(1e-12);
    expectClosedForms<float>(1e-5);
}

// ln(sum0 / sum1) written directly: both sums vanish for a small variance.
template <class T>
T directFormula(const PskTables& t, const typename Kernels<T>::C& x, int b, T variance) {
    const auto points = pointsAs<typename Kernels<T>::C>(t);
    T sum0 = 0, sum1 = 0;
    for (int s = 0; s < t.M / 2; ++s) {
        // The rows lie one after another, M / 2 point indexes per bit. For M = 8 and b = 2 they
        // are entries 8 to 11.
        const auto& p0 = points[t.s0[b * t.M / 2 + s]];
        const auto& p1 = points[t.s1[b * t.M / 2 + s]];
        // exp runs in double, but each term is rounded to T before it is added, so the float
        // version also loses terms that only a double could hold.
        sum0 += static_cast<T>(std::exp(-static_cast<double>(((p0.re - x.re) * (p0.re - x.re) + (p0.im - x.im) * (p0.im - x.im)) / variance)));
        sum1 += static_cast<T>(std::exp(-static_cast<double>(((p1.re - x.re) * (p1.re - x.re) + (p1.im - x.im) * (p1.im - x.im)) / variance)));
    }
    return static_cast<T>(std::log(static_cast<double>(sum0 / sum1)));
}

// Where the direct formula gives NaN or an infinity, the kernel stays finite
// and within log(M/2) of the approximate value.
template <class T>
void expectNoUnderflow(T variance) {
    using C = typename Kernels<T>::C;
    // The sample (3, 0.5) is at least 2.04 from the unit circle, a squared distance above 4.1.
    // Over a variance of 1e-4 that is an exponent below -41000, so both direct sums are 0 and 0 /
    // 0 gives NaN.
    const std::vector<C> x = {{3, 0.5}, {-2, 2}, {0.9, -0.1}, {0.05, 0.02}, {-0.3, -4}};
    for (int M : {2, 8, 16, 64}) {
        const PskTables t = makePskTables(M, makeLabels(M, Labels::gray), 0.3);
        const auto exact = exactLlr<T>(t, x, variance);
        const auto approx = approxLlr<T>(t, x, variance);
        int directFailures = 0;
        for (std::size_t e = 0; e < x.size(); ++e) {
            for (int b = 0; b < t.k; ++b) {
                const std::size_t i = e * static_cast<std::size_t>(t.k) + static_cast<std::size_t>(b);
                SCOPED_TRACE("M " + std::to_string(M) + " element " + std::to_string(e) + " bit " + std::to_string(b));
                directFailures += std::isfinite(directFormula<T>(t, x[e], b, variance)) ? 0 : 1;
                ASSERT_TRUE(std::isfinite(exact[i])) << exact[i];
                // With the smallest distance subtracted, each sum lies between 1 and M / 2, so the
                // log of their ratio is at most log(M / 2) in size: 1.386 for M = 8 and 0 for M =
                // 2. The second term allows for rounding.
                const double slack = std::log(M / 2.0) + 1e-6 * std::fabs(approx[i]);
                EXPECT_LE(std::fabs(static_cast<double>(exact[i]) - approx[i]), slack) << exact[i] << " " << approx[i];
            }
        }
        EXPECT_GT(directFailures, 0);  // the case is one where the direct formula fails
    }
}

TEST(LlrKernels, ExactStaysFiniteForSmallVariances) {
    expectNoUnderflow<double>(1e-4);
    expectNoUnderflow<float>(1e-3f);
}

// The max-subtracted formula written plainly, one sample and bit at a time,
// each operation in T and exp and log evaluated in double as the generated
// function does.
template <class T>
std::vector<T> plainExactLlr(const PskTables& t, const std::vector<typename Kernels<T>::C>& x, T variance) {
    const auto points = pointsAs<typename Kernels<T>::C>(t);
    // The result is compared bit for bit, so the order of these operations matters: a rearranged
    // but equal formula could round differently in the last place.
    const auto distance = [&](int i, const typename Kernels<T>::C& c) {
        T d = (points[i].re - c.re) * (points[i].re - c.re);
        d += (points[i].im - c.im) * (points[i].im - c.im);
        return d;
    };
    const int half = t.M / 2;
    std::vector<T> out;
    for (const auto& c : x) {
        for (int b = 0; b < t.k; ++b) {
            const int* row0 = t.s0.data() + b * half;
            const int* row1 = t.s1.data() + b * half;
            // Starting from the largest finite value leaves it in place when all distances are
            // infinite or NaN, since neither compares as smaller.
            T min0 = std::numeric_limits<T>::max(), min1 = min0;
            for (int s = 0; s < half; ++s) {
                if (distance(row0[s], c) < min0) min0 = distance(row0[s], c);
                if (distance(row1[s], c) < min1) min1 = distance(row1[s], c);
            }
            T sum0 = 0, sum1 = 0;
            for (int s = 0; s < half; ++s) {
                T t0 = distance(row0[s], c);
                // The nearest point gives t0 = 0 and adds exactly 1, so for finite samples the sum
                // cannot vanish however small the variance is. An infinite sample makes each t0
                // infinite, both sums 0 and the result NaN.
                t0 = (t0 - min0) / variance;
                sum0 += static_cast<T>(std::exp(static_cast<double>(-t0)));
                T t1 = distance(row1[s], c);
                t1 = (t1 - min1) / variance;
                sum1 += static_cast<T>(std::exp(static_cast<double>(-t1)));
            }
            // Puts back the two minima that were subtracted. This difference over the variance is
            // the approximate value, and the log term below is the correction to it.
            T q = min1 - min0;
            q = q / variance;
            out.push_back(q + static_cast<T>(std::log(static_cast<double>(sum0 / sum1))));
        }
    }
    return out;
}

// Long frames, so that the kernel's blocks of samples are crossed at every
// M, with non-finite samples among them: every value equals the plain
// formula's bit for bit.
template <class T>
void expectPlainFormulaOverLongFrames() {
    using C = typename Kernels<T>::C;
    const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    std::vector<C> x;
    for (int i = 0; i < 1500; ++i) x.push_back({static_cast<T>(u(rng)), static_cast<T>(u(rng))});
    // Overwrites positions 3, 100, 197 and so on. The odd step alternates the parity of i, so NaN
    // and infinity take turns.
    for (std::size_t i = 3; i < x.size(); i += 97) x[i] = i % 2 ? C{nan, 0} : C{inf, 1};
    // The origin is equally far from all points up to rounding. Position 700 falls between the
    // overwritten 682 and 779.
    x[700] = C{0, 0};
    for (int M = 2; M <= 64; M *= 2) {
        for (Labels kind : {Labels::binary, Labels::gray, Labels::random}) {
            const PskTables t = makePskTables(M, makeLabels(M, kind), 0.3);
            // The outer values fit in a float too. At 1e-30 only the nearest points count, and at
            // 1e30 the exponents are nearly 0 and the two sums nearly equal.
            for (T variance : {T(1e-30), T(0.05), T(1), T(1e30)}) {
                const auto kernel = exactLlr<T>(t, x, variance);
                const auto plain = plainExactLlr<T>(t, x, variance);
                ASSERT_EQ(kernel.size(), plain.size());
                for (std::size_t i = 0; i < kernel.size(); ++i) {
                    // A plain == would fail on the NaN results the non-finite samples produce and
                    // would accept zeros of different sign.
                    const bool same = (std::isnan(kernel[i]) && std::isnan(plain[i])) ||
                                      std::memcmp(&kernel[i], &plain[i], sizeof(T)) == 0;
                    ASSERT_TRUE(same) << "M " << M << " " << labelName(kind) << " var " << variance << " value " << i
                                      << ": " << kernel[i] << " vs " << plain[i];
                }
            }
        }
    }
}

TEST(LlrKernels, ExactEqualsThePlainFormulaOverLongFrames) {
    expectPlainFormulaOverLongFrames<double>();
    expectPlainFormulaOverLongFrames<float>();
}

// Away from the sector boundaries and the origin, the nearest points of the
// sector tables are those of the search over the rows, so both approximate
// kernels agree bit for bit.
template <class T>
void expectSectorTablesAgree() {
    using C = typename Kernels<T>::C;
    std::mt19937 rng(11);
    // The smallest radius of 0.05 keeps samples off the origin, where the angle means nothing and
    // the distances tie.
    std::uniform_real_distribution<double> angle(-kPi, kPi), radius(0.05, 2.0);
    for (int M = 2; M <= 64; M *= 2) {
        for (Labels kind : {Labels::binary, Labels::gray, Labels::random}) {
            for (double phi : {0.0, kPi / 4, 0.3, -1.1}) {
                const PskTables t = makePskTables(M, makeLabels(M, kind), phi);
                std::vector<C> x;
                // Rejected draws are replaced, so each case compares 200 samples.
                while (x.size() < 200) {
                    const double a = angle(rng);
                    const double r = radius(rng);
                    const C c{static_cast<T>(r * std::cos(a)), static_cast<T>(r * std::sin(a))};
                    // the derotated angle of the stored sample, in sector units
                    const double d = std::atan2(static_cast<double>(c.im), static_cast<double>(c.re)) -
                                     std::atan2(t.sinPhi, t.cosPhi);
                    // One sector is pi / M wide, so boundaries fall on whole numbers. The
                    // difference of two angles may leave the range from -pi to pi, but a full turn
                    // is 2M units, also whole, and does not change the distance to the nearest
                    // boundary.
                    const double units = d * M / kPi;
                    // Converts that distance back to radians and drops samples closer than 8e-6.
                    // There two points can be almost equally near, and rounding may lead the table
                    // and the search to different ones.
                    if (std::fabs(units - std::round(units)) * kPi / M < 1e-6 * 8) continue;
                    x.push_back(c);
                }
                const auto byTable = pskApproxLlr<T>(t, x, T(0.7));
                const auto bySearch = approxLlr<T>(t, x, T(0.7));
                for (std::size_t i = 0; i < byTable.size(); ++i)
                    ASSERT_EQ(byTable[i], bySearch[i]) << "M " << M << " " << labelName(kind) << " phi " << phi << " " << i;
            }
        }
    }
}

TEST(LlrKernels, SectorTablesEqualTheSearch) {
    expectSectorTablesAgree<double>();
    expectSectorTablesAgree<float>();
}

// NaN and infinite samples: the sector conversion is defined (NaN gives
// sector 0), every table read stays inside, and all values are written.
template <class T>
void expectNonFiniteSamplesHandled() {
    using C = typename Kernels<T>::C;
    const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
    const std::vector<C> x = {{nan, 0}, {0, nan}, {nan, nan}, {inf, 0}, {-inf, inf}, {0, -inf}, {inf, nan}};
    // M = 16 has 4 bits per label, the 4 in the size check below.
    const PskTables t = makePskTables(16, makeLabels(16, Labels::random), 0.2);
    for (const auto& out : {pskApproxLlr<T>(t, x, T(1)), approxLlr<T>(t, x, T(1)), exactLlr<T>(t, x, T(1))})
        EXPECT_EQ(out.size(), x.size() * 4u);
    // With both parts NaN the distance to each point is NaN, so all four bits must come out as
    // NaN, even though the sector is still a valid index.
    const auto nanOut = pskApproxLlr<T>(t, {{nan, nan}}, T(1));
    for (T v : nanOut) EXPECT_TRUE(std::isnan(v));
}

TEST(LlrKernels, NonFiniteSamples) {
    expectNonFiniteSamplesHandled<double>();
    expectNonFiniteSamplesHandled<float>();
}

}  // namespace
