// The LLR kernels against IT++'s soft demodulation of the same points and
// labels: LOGMAP for the exact kernels, APPROX for the approximate ones.
#include <gtest/gtest.h>

#include <itpp/itcomm.h>

#include <cmath>
#include <random>
#include <vector>

#include "llr_tables.h"
#include "lnkrt/llr.h"

using namespace llrtest;

namespace {

// IT++ takes bits2symbols[pattern] = point: the inverse of the labels.
itpp::Modulator_2D peerFor(const PskTables& t) {
    itpp::cvec symbols(t.M);
    itpp::ivec bits2symbols(t.M);
    for (int i = 0; i < t.M; ++i) {
        symbols(i) = std::complex<double>(t.points[i].re, t.points[i].im);
        // With labels {0, 1, 3, 2}, point 2 carries pattern 3, so entry 3 becomes 2. The labels
        // must be a permutation of 0 to M - 1, or some entries would never be set.
        bits2symbols(t.labels[i]) = i;
    }
    return itpp::Modulator_2D(symbols, bits2symbols);
}

// Draws 40 noisy copies of randomly chosen constellation points, the same ones for the same seed.
std::vector<creal_T> receivedSamples(const PskTables& t, double variance, unsigned seed) {
    std::mt19937 rng(seed);
    // The variance is that of the complex noise, so each axis gets half. For 0.1 the deviation per
    // axis is sqrt(0.05), about 0.224.
    std::normal_distribution<double> noise(0.0, std::sqrt(variance / 2));
    std::uniform_int_distribution<int> point(0, t.M - 1);
    std::vector<creal_T> x;
    for (int i = 0; i < 40; ++i) {
        const creal_T& p = t.points[point(rng)];
        x.push_back({p.re + noise(rng), p.im + noise(rng)});
    }
    return x;
}

itpp::cvec asPeerInput(const std::vector<creal_T>& x) {
    itpp::cvec v(static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) v(static_cast<int>(i)) = std::complex<double>(x[i].re, x[i].im);
    return v;
}

// The tolerance is relative for values above 1 in size and absolute below. With 1e-9, a wanted 200
// allows 2e-7 and a wanted 0.01 allows 1e-9, so values near zero do not demand impossible
// precision.
void expectClose(double got, double want, double relative, const std::string& what) {
    EXPECT_NEAR(got, want, relative * std::max(1.0, std::fabs(want))) << what;
}

TEST(LlrItpp, ConventionsAgreeOnBpsk) {
    // Points 1 and -1 carry bits 0 and 1. The squared distances differ by 4 * re, and the
    // imaginary part cancels, so the two samples must give 2.4 and -5.6. This settles sign and
    // noise scaling before the larger comparison relies on them.
    const PskTables t = makePskTables(2, {0, 1}, 0.0);
    const itpp::vec soft = peerFor(t).demodulate_soft_bits(asPeerInput({{0.3, 0.2}, {-0.7, 1.1}}), 0.5, itpp::LOGMAP);
    EXPECT_NEAR(soft(0), 4 * 0.3 / 0.5, 1e-12);   // log P(0)/P(1): positive for bit 0
    EXPECT_NEAR(soft(1), 4 * -0.7 / 0.5, 1e-12);  // N0 is the variance of the kernels
}

TEST(LlrItpp, ExactAndApproximateAgree) {
    unsigned seed = 1;
    for (int M = 2; M <= 32; M *= 2) {
        for (Labels kind : {Labels::binary, Labels::gray, Labels::random}) {
            for (double phi : {0.0, kPi / 4, 0.3}) {
                const PskTables t = makePskTables(M, makeLabels(M, kind), phi);
                const itpp::Modulator_2D peer = peerFor(t);
                for (double variance : {0.1, 1.0}) {
                    const std::string what = "M " + std::to_string(M) + " " + labelName(kind) + " phi " +
                                             std::to_string(phi) + " var " + std::to_string(variance);
                    const auto x = receivedSamples(t, variance, seed++);
                    const int n = static_cast<int>(x.size());
                    // IT++ gets the same variance as the kernels, unscaled, as the BPSK test
                    // established.
                    const itpp::vec logmap = peer.demodulate_soft_bits(asPeerInput(x), variance, itpp::LOGMAP);
                    const itpp::vec approx = peer.demodulate_soft_bits(asPeerInput(x), variance, itpp::APPROX);

                    // Each sample yields k consecutive values, the order in which the loop below
                    // pairs them with IT++'s soft bits.
                    std::vector<double> exactD(static_cast<std::size_t>(n * t.k)), approxD(exactD.size()),
                        sectorD(exactD.size());
                    llr_d(x.data(), n, &variance, M, t.k, t.points.data(), t.s0.data(), t.s1.data(), exactD.data());
                    approx_llr_d(x.data(), n, &variance, M, t.k, t.points.data(), t.s0.data(), t.s1.data(),
                                 approxD.data());
                    const double scale = M / kPi;
                    // Finds its nearest points through the sector tables and not by searching the
                    // rows, yet has to meet the same APPROX values.
                    psk_opt_approx_llr_d(x.data(), n, &variance, M, t.k, scale, &t.cosPhi, &t.sinPhi, t.points.data(),
                                         t.minIdx0.data(), t.minIdx1.data(), sectorD.data());

                    // The single kernel sees samples, points and variance rounded to float. Its
                    // result is still held against the double LOGMAP value, hence the wider 1e-4
                    // below.
                    std::vector<creal32_T> xr;
                    for (const creal_T& c : x) xr.push_back({static_cast<float>(c.re), static_cast<float>(c.im)});
                    const auto pointsR = pointsAs<creal32_T>(t);
                    const float varianceR = static_cast<float>(variance);
                    std::vector<float> exactR(exactD.size());
                    llr_r(xr.data(), n, &varianceR, M, t.k, pointsR.data(), t.s0.data(), t.s1.data(), exactR.data());

                    for (int i = 0; i < n * t.k; ++i) {
                        const std::string at = what + " value " + std::to_string(i);
                        expectClose(exactD[i], logmap(i), 1e-9, at);
                        expectClose(exactR[i], logmap(i), 1e-4, at);
                        // The approximation is a difference of two smallest distances over the
                        // variance, with no exp or log, so it can be held to 1e-12.
                        expectClose(approxD[i], approx(i), 1e-12, at);
                        expectClose(sectorD[i], approx(i), 1e-12, at);
                    }
                }
            }
        }
    }
}

}  // namespace
