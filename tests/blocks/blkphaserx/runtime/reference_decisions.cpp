/*
 * Computes expected demodulator results by direct search, so that tests can compare the block with
 * something that shares none of its shortcuts. Samples are drawn at random and kept only if they
 * lie clear of the decision boundaries, where rounding could tip the choice. The nearest point
 * then gives a symbol index, which is turned into a label and written either whole or as bits.
 * Nothing is kept between calls except the state of the caller's random generator.
 */
#include "reference_decisions.h"

#include <cmath>

namespace {

constexpr long double kTwoPiL = 6.283185307179586476925286766559L;

// Distance of angle a from b, modulo 2 pi.
long double angularDistance(long double a, long double b) {
    // fmod keeps the sign, so negative results move up one turn before the shorter way round is
    // chosen: a = 0.1 and b = 6.2 give about 0.18, not 6.1.
    long double d = std::fmod(a - b, kTwoPiL);
    if (d < 0) d += kTwoPiL;
    return std::fmin(d, kTwoPiL - d);
}

int bitsOf(int M) {
    int k = 1;
    while ((1 << k) < M) ++k;
    return k;
}

}  // namespace

int nearestPoint(Sample x, int M, double phi) {
    int best = 0;
    long double bestDistance = -1;
    for (int k = 0; k < M; ++k) {
        const long double angle = static_cast<long double>(phi) + kTwoPiL * k / M;
        const long double dr = x.re - std::cos(angle);
        const long double di = x.im - std::sin(angle);
        const long double d = dr * dr + di * di;
        // The strict comparison keeps the lowest index on a tie.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

std::vector<Sample> samplesAwayFromBoundaries(std::mt19937& rng, int n, int M, double phi, double margin,
                                              bool single) {
    std::uniform_real_distribution<double> angleDist(-3.2, 3.2);
    std::uniform_real_distribution<double> radiusDist(0.2, 2.0);
    std::vector<Sample> samples;
    // The loop ends only if some directions pass, so margin must stay below pi / M.
    while (static_cast<int>(samples.size()) < n) {
        const double r = radiusDist(rng);
        const double a = angleDist(rng);
        Sample s{r * std::cos(a), r * std::sin(a)};
        // Rounding comes before the boundary test, so the margin holds for the value the block
        // receives.
        if (single) {
            s = {static_cast<float>(s.re), static_cast<float>(s.im)};
        }
        const long double angle = std::atan2(static_cast<long double>(s.im), static_cast<long double>(s.re));
        bool clear = true;
        for (int k = 0; k < M && clear; ++k) {
            const long double boundary = static_cast<long double>(phi) + kTwoPiL * (k + 0.5L) / M;
            clear = angularDistance(angle, boundary) >= margin;
        }
        if (clear) samples.push_back(s);
    }
    return samples;
}

std::int32_t labelOf(int k, int mapping, const std::vector<int>& labels) {
    if (mapping == 2) return k ^ (k >> 1);
    if (mapping == 3) return labels[static_cast<std::size_t>(k)];
    return k;
}

std::vector<double> expectedOutput(const std::vector<int>& symbols, int M, bool bits, int mapping,
                                   const std::vector<int>& labels) {
    std::vector<double> out;
    const int k = bitsOf(M);
    for (int s : symbols) {
        const std::int32_t label = labelOf(s, mapping, labels);
        if (!bits) {
            out.push_back(label);
            continue;
        }
        // Label 6 of M = 8 is written as 1, 1, 0.
        for (int b = k - 1; b >= 0; --b) out.push_back((label >> b) & 1);
    }
    return out;
}

std::string vectorLiteral(const std::vector<int>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i ? " " : "") + std::to_string(values[i]);
    }
    return text + "]";
}
