// Decisions equal to IT++'s arbitrary-constellation demodulator
// (Modulator_2D::demodulate) symbol for symbol, for random constellations of
// 16 and 64 points and the 32-point cross, on noisy symbols away from exact
// ties, as integers and as bits in every output container.
#include <gtest/gtest.h>

#include <itpp/comm/modulator.h>

#include <random>

#include "qam_demod_harness.h"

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
