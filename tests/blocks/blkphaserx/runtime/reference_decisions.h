// What the demodulator must decide, computed independently: the nearest of
// the M points e^{j(phi + 2 pi k / M)} by brute force in long double, and the
// written values of each mapping and output form.
#pragma once

#include <cstdint>
#include <string>
#include <random>
#include <vector>

struct Sample {
    double re;
    double im;
};

// argmin over k of |x - e^{j(phi + 2 pi k / M)}|.
int nearestPoint(Sample x, int M, double phi);

// Random samples (radius 0.2 .. 2) at least margin radians away from every
// decision boundary phi + 2 pi (k + 1/2) / M; single rounds them first.
std::vector<Sample> samplesAwayFromBoundaries(std::mt19937& rng, int n, int M, double phi, double margin,
                                              bool single);

// Label of symbol k: binary (mapping 1), Gray (2) or labels[k] (3).
std::int32_t labelOf(int k, int mapping, const std::vector<int>& labels);

// Values the block writes for the symbols: k bits most significant first, or
// the label.
std::vector<double> expectedOutput(const std::vector<int>& symbols, int M, bool bits, int mapping,
                                   const std::vector<int>& labels);

// "[a b c]" of the labels.
std::string vectorLiteral(const std::vector<int>& values);
