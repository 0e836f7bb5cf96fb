// Decisions equal to IT++'s arbitrary-constellation demodulator
// (Modulator_2D::demodulate) symbol for symbol, for random constellations of
// 16 and 64 points and the 32-point cross, on noisy symbols away from exact
// ties, as integers and as bits in every output container; soft decisions
// equal to its demodulate_soft_bits, APPROX and LOGMAP, for an 8-point star
// and the 32-point cross.
#include <gtest/gtest.h>

#include <itpp/comm/modulator.h>

#include <random>

#include "qam_demod_harness.h"
#include "soft_harness.h"

namespace {

using C = std::complex<double>;

std::vector<C> randomPoints(int M, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    std::vector<C> c;
    for (int i = 0; i < M; ++i) c.emplace_back(u(rng), u(rng));
    return c;
}

std::vector<C> crossPoints() {
    std::vector<C> c;
    for (int y = -5; y <= 5; y += 2) {
        for (int x = -5; x <= 5; x += 2) {
            if (std::abs(x) == 5 && std::abs(y) == 5) continue;
            c.emplace_back(x, y);
        }
    }
    return c;
}

itpp::ivec itppDecisions(const std::vector<C>& points, const std::vector<C>& symbols) {
    const int M = static_cast<int>(points.size());
    itpp::cvec constellation(M);
    itpp::ivec labels(M);
    for (int i = 0; i < M; ++i) {
        constellation(i) = points[static_cast<std::size_t>(i)];
        labels(i) = i;
    }
    itpp::Modulator_2D mod(constellation, labels);
    itpp::cvec signal(static_cast<int>(symbols.size()));
    for (int i = 0; i < signal.size(); ++i) signal(i) = symbols[static_cast<std::size_t>(i)];
    itpp::ivec out;
    mod.demodulate(signal, out);
    return out;
}

// Symbols whose two nearest points are clearly apart in distance.
std::vector<C> noisySymbols(const std::vector<C>& points, int n, std::mt19937_64& rng) {
    std::normal_distribution<double> g(0.0, 0.6);
    std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
    std::vector<C> out;
    while (static_cast<int>(out.size()) < n) {
        const C s = points[pick(rng)] + C(g(rng), g(rng));
        double d1 = 1e300, d2 = 1e300;
        for (const C& c : points) {
            const double d = std::norm(s - c);
            if (d < d1) {
                d2 = d1;
                d1 = d;
            } else if (d < d2) {
                d2 = d;
            }
        }
        if (d2 - d1 > 1e-9) out.push_back(s);
    }
    return out;
}

}  // namespace

TEST(QamDemodItpp, DecisionsEqualModulator2D) {
    std::mt19937_64 rng(77);
    const std::vector<std::vector<C>> sets = {randomPoints(16, rng), randomPoints(64, rng), crossPoints()};
    for (const auto& points : sets) {
        const int M = static_cast<int>(points.size());
        int k = 0;
        while ((1 << k) < M) ++k;
        const std::vector<C> symbols = noisySymbols(points, 400, rng);
        const itpp::ivec expected = itppDecisions(points, symbols);
        QamDemodParams p;
        p.points(points);
        for (int popup = 3; popup <= 10; ++popup) {
            p.set(2, "2").set(7, std::to_string(popup));
            const DirectFrame ints = runDirect(p, symbols);
            ASSERT_EQ(ints.error, "") << M << " " << popup;
            for (int i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(ints.out[static_cast<std::size_t>(i)], expected(i)) << M << " " << i;
            }
        }
        for (int popup = 3; popup <= 11; ++popup) {
            p.set(2, "1").set(6, std::to_string(popup));
            const DirectFrame bits = runDirect(p, symbols);
            ASSERT_EQ(bits.error, "") << M << " " << popup;
            for (int i = 0; i < expected.size(); ++i) {
                for (int b = 0; b < k; ++b) {
                    const double bit = (expected(i) >> (k - 1 - b)) & 1;
                    ASSERT_EQ(bits.out[static_cast<std::size_t>(i * k + b)], bit) << M << " " << i;
                }
            }
        }
    }
}

namespace {

// Four points on the unit circle and four at radius 2 between them.
std::vector<C> starPoints() {
    std::vector<C> c;
    for (int i = 0; i < 4; ++i) c.push_back(std::polar(1.0, i * M_PI / 2));
    for (int i = 0; i < 4; ++i) c.push_back(std::polar(2.0, M_PI / 4 + i * M_PI / 2));
    return c;
}

itpp::vec itppSoftBits(const std::vector<C>& points, const std::vector<C>& symbols, double N0,
                       itpp::Soft_Method method) {
    const int M = static_cast<int>(points.size());
    itpp::cvec constellation(M);
    itpp::ivec labels(M);
    for (int i = 0; i < M; ++i) {
        constellation(i) = points[static_cast<std::size_t>(i)];
        labels(i) = i;
    }
    itpp::Modulator_2D mod(constellation, labels);
    itpp::cvec signal(static_cast<int>(symbols.size()));
    for (int i = 0; i < signal.size(); ++i) signal(i) = symbols[static_cast<std::size_t>(i)];
    itpp::vec out;
    mod.demodulate_soft_bits(signal, N0, out, method);
    return out;
}

// Whether exp(-d / N0) of the nearest point with bit b = 0 or of the one
// with b = 1 (from the most significant of k) falls below the normal range.
bool underflowsUnscaled(const std::vector<C>& points, C x, int b, int k, double N0) {
    double nearest[2] = {1e300, 1e300};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int bit = static_cast<int>((i >> (k - 1 - b)) & 1);
        nearest[bit] = std::min(nearest[bit], std::norm(x - points[i]));
    }
    return std::max(nearest[0], nearest[1]) / N0 > 700.0;
}

}  // namespace

TEST(QamDemodItpp, SoftBitsEqualDemodulateSoftBits) {
    std::mt19937_64 rng(91);
    for (const auto& points : {starPoints(), crossPoints()}) {
        const std::vector<C> symbols = noisySymbols(points, 200, rng);
        const int n = static_cast<int>(symbols.size());
        for (double variance : {1e-2, 0.3, 1.0, 10.0}) {
            for (int decision : {2, 3}) {
                SCOPED_TRACE(std::to_string(points.size()) + " points, variance " + std::to_string(variance) +
                             ", decision " + std::to_string(decision));
                SoftDemod d(softParams(points, decision, false, variance), 0, n);
                ASSERT_EQ(d.setupError(), "");
                ASSERT_EQ(d.step(symbols), "");
                const std::vector<double> ours = d.output();
                const itpp::vec theirs =
                    itppSoftBits(points, symbols, variance, decision == 2 ? itpp::LOGMAP : itpp::APPROX);
                ASSERT_EQ(static_cast<int>(ours.size()), theirs.size());
                const int k = theirs.size() / n;
                for (int i = 0; i < theirs.size(); ++i) {
                    // IT++'s LOGMAP sums exp(-d / N0) unscaled: where the
                    // nearest point of either bit value lies beyond
                    // exp's range its sum underflows, and only the scaled
                    // sums of the block stay right
                    if (decision == 2 && underflowsUnscaled(points, symbols[static_cast<std::size_t>(i / k)], i % k, k,
                                                            variance)) {
                        continue;
                    }
                    const double tol = 1e-10 * std::max(1.0, std::fabs(theirs(i)));
                    ASSERT_NEAR(ours[static_cast<std::size_t>(i)], theirs(i), tol) << i;
                }
            }
        }
    }
}
